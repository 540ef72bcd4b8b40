#pragma once
// A scenario file's text as the reader's messages show it, and the checks made on the text
// before it is parsed.
#include <cstddef>
#include <string>
#include <string_view>

#include "sim/game/ScenarioLimits.h"

namespace sim::game::toml_read {

// At most limits::kQuotedBytes of the text, escaped as ShownText.h shows it.
std::string Quoted(std::string_view text);
// Line `line` (from 1) of the text as written (ShownText.h), cut at limits::kShownLineBytes.
std::string ShownLine(std::string_view text, unsigned line);

// At most `most` bytes of the text as written, cut the same way.
std::string Clipped(std::string_view text, std::size_t most);

// The text read as TOML's grammar gives it, before the parser sees it, so that the parser only
// ever reads what these checks have read: bytes that are not UTF-8, or anything that is not TOML
// (a string, comment, key, value or line this reading cannot take), are refused here, and so are
// arrays and inline tables nested deeper than limits::kNesting, dotted keys or table names of more
// than limits::kKeyParts parts (the parser recurses into each), and an array or inline table of
// more than limits::kListItems items (the parser's time grows much faster than their number).
// The first fault found, with its line and column (in characters, from 1), or line 0.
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
TextFault FindTextFault(std::string_view text, const TextBounds& bounds = {});

}  // namespace sim::game::toml_read
