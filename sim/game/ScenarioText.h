#pragma once
// A scenario file's text as the reader's messages show it, and the checks made on the text
// before it is parsed.
#include <cstddef>
#include <string>
#include <string_view>

namespace sim::game::toml_read {

// At most limits::kQuotedBytes of the text, escaped as ShownText.h shows it.
std::string Quoted(std::string_view text);
// Line `line` (from 1) of the text as written (ShownText.h), cut at limits::kShownLineBytes.
std::string ShownLine(std::string_view text, unsigned line);

// At most `most` bytes of the text as written, cut the same way.
std::string Clipped(std::string_view text, std::size_t most);

// Checks made on the text before the parser sees it, for what the parser handles badly: bytes
// that are not UTF-8 (TOML allows none); arrays and inline tables nested deeper than
// limits::kNesting, and dotted keys or table names of more than limits::kKeyParts parts (the
// parser recurses into each); an array or inline table of more than limits::kListItems items
// (the parser's time grows much faster than their number). The first fault found, or line 0.
struct TextFault {
  unsigned line = 0;
  unsigned column = 0;
  std::string what;
};
TextFault FindTextFault(std::string_view text);

}  // namespace sim::game::toml_read
