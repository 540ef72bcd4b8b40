#include "sim/game/ScenarioText.h"

#include <algorithm>
#include <string>

#include "sim/game/ScenarioLimits.h"
#include "sim/game/ShownText.h"

namespace sim::game::toml_read {
namespace {

// Bytes of the UTF-8 sequence at the start of `text`, or 0 if it is not one.
std::size_t SequenceAt(std::string_view text) {
  const auto lead = static_cast<unsigned char>(text[0]);
  const std::size_t length = lead < 0x80   ? 1
                             : lead < 0xC2 ? 0
                             : lead < 0xE0 ? 2
                             : lead < 0xF5 ? 3 + (lead >= 0xF0)
                                           : 0;
  if (length == 0 || length > text.size()) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) return 0;
  }
  // No overlong forms, no surrogates, nothing past U+10FFFF.
  const auto second = static_cast<unsigned char>(length > 1 ? text[1] : 0);
  if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second >= 0xA0) ||
      (lead == 0xF0 && second < 0x90) || (lead == 0xF4 && second >= 0x90)) {
    return 0;
  }
  return length;
}

}  // namespace

std::string Quoted(std::string_view text) { return Shown(text, limits::kQuotedBytes); }
std::string Clipped(std::string_view text, std::size_t most) { return ShownAsWritten(text, most); }

std::string ShownLine(std::string_view text, unsigned line) {
  std::size_t start = 0;
  for (unsigned n = 1; n < line && start != std::string_view::npos; ++n) {
    start = text.find('\n', start);
    if (start != std::string_view::npos) ++start;
  }
  if (start == std::string_view::npos || start > text.size()) return {};
  std::string_view rest = text.substr(start);
  rest = rest.substr(0, rest.find('\n'));
  if (!rest.empty() && rest.back() == '\r') rest.remove_suffix(1);
  return ShownAsWritten(rest, limits::kShownLineBytes);
}

// Outside strings and comments: the parts of a key are the dots between two of , = [ ] { } or a
// line end, for no other TOML holds more than one dot there (a float, a time's fraction); a [
// that opens a line outside any array opens a table name, not an array; items are counted by
// their commas.
TextFault FindTextFault(std::string_view text) {
  unsigned line = 1;
  std::size_t lineStart = 0;
  auto at = [&](std::size_t i, std::string what) {
    return TextFault{line, static_cast<unsigned>(i - lineStart + 1), std::move(what)};
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    const std::size_t length = SequenceAt(text.substr(i));
    if (length == 0) return at(i, "bytes that are not UTF-8");
    if (text[i] == '\n') {
      ++line;
      lineStart = i + 1;
    }
    i += length - 1;
  }
  line = 1;
  lineStart = 0;
  std::size_t dots = 0;
  std::size_t keyStart = 0;
  std::size_t items[limits::kNesting + 1] = {};  // commas of each array or inline table open
  std::size_t depth = 0;
  bool lineBlank = true;  // nothing but blanks so far on this line
  auto skipString = [&](std::size_t& i, std::string_view end, bool escapes) {
    const bool multiLine = end.size() == 3;
    for (; i < text.size(); ++i) {
      if (escapes && text[i] == '\\' && i + 1 < text.size() && text[i + 1] != '\n') {
        ++i;
      } else if (text.substr(i, end.size()) == end) {
        i += end.size() - 1;
        return;
      } else if (text[i] == '\n') {
        if (!multiLine) {
          --i;
          return;
        }
        ++line;
        lineStart = i + 1;
      }
    }
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const bool opensLine = lineBlank;
    if (c != ' ' && c != '\t') lineBlank = false;
    if (c == '#') {
      while (i + 1 < text.size() && text[i + 1] != '\n') ++i;
    } else if (c == '"' || c == '\'') {
      const std::size_t quotes = text.substr(i, 3) == std::string(3, c) ? 3 : 1;
      const std::string_view end = text.substr(i, quotes);
      i += quotes;
      skipString(i, end, c == '"');
    } else if (c == '.') {
      if (dots == 0) keyStart = i;
      if (++dots >= limits::kKeyParts) {
        return at(keyStart, "a dotted key or table name of more than " +
                                std::to_string(limits::kKeyParts) + " parts");
      }
    } else if ((c == '[' && !(opensLine && depth == 0)) || c == '{') {
      if (++depth > limits::kNesting) {
        return at(
            i, "arrays and inline tables nested deeper than " + std::to_string(limits::kNesting));
      }
      items[depth] = 0;
      dots = 0;
    } else if (c == ']' || c == '}') {
      if (depth > 0) --depth;
      dots = 0;
    } else if (c == ',') {
      if (depth > 0 && ++items[depth] >= limits::kListItems) {
        return at(i, "an array or inline table of more than " + std::to_string(limits::kListItems) +
                         " items");
      }
      dots = 0;
    } else if (c == '=' || c == '\n') {
      dots = 0;
    }
    if (c == '\n') {
      ++line;
      lineStart = i + 1;
      lineBlank = true;
    }
  }
  return {};
}

}  // namespace sim::game::toml_read
