/*
 * Builds the document's tree one definition at a time and refuses whatever would define something
 * twice. Header walks from the root to choose the table that later pairs go into, and Assign walks
 * from that table, or from an inline one, to place a value. Both decide by the `made` mark on each
 * table they meet, which tells how it came to be, and dotted tables also carry a section number.
 * Definitions must arrive in file order with at least one key part. A refusal returns false and
 * may leave tables already added on the way, so reading should stop there.
 */
#include "sim/scenario/ScenarioTables.h"

#include <utility>

#include "sim/scenario/ScenarioText.h"
#include "sim/text/ShownText.h"

namespace sim::game::toml_read {
namespace {

using Made = TomlValue::Made;

// An empty name is not bare, so KeyText shows it as "".
bool IsBare(const std::string& name) {
  if (name.empty()) return false;
  for (const char c : name) {
    const bool bare = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                      c == '_' || c == '-';
    if (!bare) return false;
  }
  return true;
}

// Null if the table has no such key. The pointer goes into table.items, so use it only until the
// next Add to the same table.
TomlValue* Member(TomlValue& table, const std::string& name) {
  const auto found = table.index.find(name);
  return found == table.index.end() ? nullptr : &table.items[found->second];
}

// The caller must have found no member of this name: emplace keeps an older index entry, and the
// new item could then not be found by name. The index takes the size before push_back, which is
// the new item's position.
TomlValue& Add(TomlValue& table, const KeyPart& part, TomlValue&& value) {
  value.key = part.name;
  value.keyLine = part.line;
  value.keyOffset = part.offset;
  table.index.emplace(part.name, table.items.size());
  table.items.push_back(std::move(value));
  return table.items.back();
}

// The kind stays at its default, a table, so Header sets it itself when it makes an array.
TomlValue NewTable(Made made, unsigned line, std::size_t offset) {
  TomlValue table;
  table.made = made;
  table.line = line;
  table.offset = offset;
  return table;
}

std::string Line(const TomlValue& v) { return "line " + std::to_string(v.line); }

// What a value already defined is, for the refusal of a second definition.
std::string WhatItIs(const TomlValue& v) {
  if (v.IsArray()) {
    return v.made == Made::ArrayOfTables ? "an array of tables, from [[...]] at " + Line(v)
                                         : "an array written whole at " + Line(v);
  }
  if (!v.IsTable()) return "a value, at " + Line(v);
  switch (v.made) {
    case Made::Value:
      return "an inline table written whole at " + Line(v);
    case Made::Header:
      return "a table defined by its [header] at " + Line(v);
    case Made::Dotted:
      return "a table made by dotted keys at " + Line(v);
    // This is a table only passed through by a longer header, such as `a` after [a.b].
    default:
      return "a table, first named at " + Line(v);
  }
}

// Returns false so that a caller can record the refusal and leave in one statement.
bool Refuse(Refusal& refusal, std::size_t part, std::string what) {
  refusal = {part, std::move(what)};
  return false;
}

KeyPath Joined(const KeyPath& above, const KeyPath& key, std::size_t parts) {
  KeyPath path = above;
  path.insert(path.end(), key.begin(), key.begin() + static_cast<std::ptrdiff_t>(parts));
  return path;
}

}  // namespace

std::string KeyText(const KeyPath& key, std::size_t parts) {
  std::string text;
  for (std::size_t i = 0; i < parts && i < key.size(); ++i) {
    if (i > 0) text += '.';
    text += IsBare(key[i].name) ? key[i].name : "\"" + Shown(key[i].name) + "\"";
  }
  return Clipped(text, limits::kShownLineBytes);
}

bool TableRules::Header(const KeyPath& key, bool ofArray, unsigned line, std::size_t offset,
                        Refusal& refusal) {
  // A new number for each header keeps its dotted keys apart from those of earlier sections.
  section_ = ++sections_;
  TomlValue* table = &root_;
  const std::size_t last = key.size() - 1;
  for (std::size_t i = 0; i < last; ++i) {
    TomlValue* child = Member(*table, key[i].name);
    if (!child) child = &Add(*table, key[i], NewTable(Made::Implicit, key[i].line, key[i].offset));
    // A path through an array of tables goes into its latest item: after two [[a]], [a.b] puts b
    // in the second. The array is never empty here, since Header adds an item as soon as it makes
    // one.
    if (child->IsArray() && child->made == Made::ArrayOfTables) {
      child = &child->items.back();
    } else if (!child->IsTable() || child->made == Made::Value) {
      return Refuse(refusal, i,
                    KeyText(key, i + 1) + " is " + WhatItIs(*child) + ": no table can be added");
    }
    table = child;
  }
  const std::string name = KeyText(key, key.size());
  TomlValue* found = Member(*table, key[last].name);
  if (ofArray) {
    if (!found) {
      TomlValue array = NewTable(Made::ArrayOfTables, line, offset);
      array.kind = TomlValue::Kind::Array;
      found = &Add(*table, key[last], std::move(array));
    } else if (found->made != Made::ArrayOfTables) {
      return Refuse(
          refusal, last,
          "[[" + name + "]]: " + name + " is " + WhatItIs(*found) + ", not an array of tables");
    }
    // Each [[name]] starts a fresh table, so the same keys may appear again in every item.
    found->items.push_back(NewTable(Made::Header, line, offset));
    current_ = &found->items.back();
  } else {
    if (!found) {
      found = &Add(*table, key[last], NewTable(Made::Header, line, offset));
    } else if (found->IsTable() && found->made == Made::Implicit) {
      // With [a.b] first and [a] later, `a` becomes defined here and keeps b. A second [a] then
      // finds Made::Header and is refused.
      found->made = Made::Header;
      found->line = line;
      found->offset = offset;
    } else {
      return Refuse(refusal, last,
                    "[" + name + "] defines " + name + " again: it is " + WhatItIs(*found));
    }
    // The pointer holds until the next Header, because the pairs between add only to this table
    // and those below it.
    current_ = found;
  }
  currentPath_ = key;
  return true;
}

bool TableRules::Assign(TomlValue& table, unsigned section, const KeyPath& above,
                        const KeyPath& key, TomlValue&& value, Refusal& refusal) {
  TomlValue* into = &table;
  const std::size_t last = key.size() - 1;
  for (std::size_t i = 0; i < last; ++i) {
    TomlValue* child = Member(*into, key[i].name);
    if (!child) {
      child = &Add(*into, key[i], NewTable(Made::Dotted, key[i].line, key[i].offset));
      child->section = section;
    } else if (child->IsTable() && child->made == Made::Implicit) {
      // A dotted key claims a table that was only implied, so a later header naming that table is
      // refused.
      child->made = Made::Dotted;
      child->section = section;
    } else if (!child->IsTable() || child->made != Made::Dotted || child->section != section) {
      // The message names the whole path, but the refusal counts parts within `key` alone. Under
      // [a], a fault at b in b.c = 1 reads a.b and gives part 0, which the reader uses to find the
      // offset.
      return Refuse(refusal, i,
                    KeyText(Joined(above, key, i + 1), above.size() + i + 1) + " is " +
                        WhatItIs(*child) + ": a dotted key cannot add to it");
    }
    into = child;
  }
  // Whatever already has the name is refused, even a table that was only implied.
  if (const TomlValue* found = Member(*into, key[last].name)) {
    return Refuse(refusal, last,
                  KeyText(Joined(above, key, key.size()), above.size() + key.size()) +
                      " is defined twice: it is already " + WhatItIs(*found));
  }
  Add(*into, key[last], std::move(value));
  return true;
}

}  // namespace sim::game::toml_read
