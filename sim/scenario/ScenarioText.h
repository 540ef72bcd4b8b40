#pragma once
// A scenario file's text as the reader's messages show it, and its reading as TOML.
#include <cstddef>
#include <string>
#include <string_view>

#include "sim/scenario/ScenarioLimits.h"
#include "sim/scenario/ScenarioTree.h"

namespace sim::game::toml_read {

// At most limits::kQuotedBytes of the text, escaped as ShownText.h shows it.
std::string Quoted(std::string_view text);
// Line `line` (from 1) of the text as written (ShownText.h), cut at limits::kShownLineBytes.
std::string ShownLine(std::string_view text, unsigned line);

// At most `most` bytes of the text as written, cut the same way.
std::string Clipped(std::string_view text, std::size_t most);

// The text read as TOML 1.0 gives it, into a tree of its tables and values. Refused: bytes that
// are not UTF-8, a byte-order mark, anything that is not TOML (a string, comment, key, value or
// line this reading cannot take), a definition TOML's rules forbid (ScenarioTables.h), and arrays
// and inline tables nested deeper than limits::kNesting, dotted keys or table names of more
// than limits::kKeyParts parts, and an array or inline table of more than limits::kListItems
// items. The first fault found, with its line and column (in characters, from 1), or line 0.
enum class TextFaultKind { NotUtf8, NotToml, PastBound };
struct TextFault {
  unsigned line = 0;
  unsigned column = 0;
  std::string what;
  TextFaultKind kind = TextFaultKind::NotToml;
};
struct TextBounds {
  std::size_t nesting = limits::kNesting;
  std::size_t keyParts = limits::kKeyParts;
  std::size_t listItems = limits::kListItems;
};
TextFault ReadToml(std::string_view text, TomlValue& root, const TextBounds& bounds = {});
// The same, the tree let go.
TextFault FindTextFault(std::string_view text, const TextBounds& bounds = {});

// The column (in characters, from 1) of the byte at `offset` of the text.
unsigned ColumnAt(std::string_view text, std::size_t offset);

}  // namespace sim::game::toml_read
