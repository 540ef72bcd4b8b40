#pragma once
// TOML's rules on defining keys and tables, held while the document is read: no key, table or
// array of tables defined twice, nothing added to an array or inline table written whole, no
// header for a table that dotted keys made, no dotted key into a table a header defined.
#include <cstddef>
#include <string>
#include <vector>

#include "sim/scenario/ScenarioTree.h"

namespace sim::game::toml_read {

struct KeyPart {
  std::string name;
  std::size_t offset;  // of the part in the text
  unsigned line;
};
using KeyPath = std::vector<KeyPart>;

// A refused definition: the part of the key at fault and why, in the file's terms.
struct Refusal {
  std::size_t part = 0;
  std::string what;
};

class TableRules {
 public:
  explicit TableRules(TomlValue& root) : root_(root), current_(&root) {}

  // [key] or [[key]] at `offset`: the table that the key-value pairs after it go into.
  bool Header(const KeyPath& key, bool ofArray, unsigned line, std::size_t offset,
              Refusal& refusal);
  // key = value under the last header.
  bool Assign(const KeyPath& key, TomlValue&& value, Refusal& refusal) {
    return Assign(*current_, section_, currentPath_, key, std::move(value), refusal);
  }
  // An inline table's own key = value, `section` the table's own (NewSection()), `above` the
  // key the table is the value of.
  bool Assign(TomlValue& table, unsigned section, const KeyPath& above, const KeyPath& key,
              TomlValue&& value, Refusal& refusal);
  unsigned NewSection() { return ++sections_; }
  const KeyPath& CurrentPath() const { return currentPath_; }

 private:
  TomlValue& root_;
  TomlValue* current_;
  KeyPath currentPath_;  // the last header's key
  unsigned sections_ = 1;
  unsigned section_ = 1;
};

// The key's first `parts` parts as the file would write them: a.b."c d".
std::string KeyText(const KeyPath& key, std::size_t parts);

}  // namespace sim::game::toml_read
