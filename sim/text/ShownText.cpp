/*
 * Turns any bytes into text that can be printed on one line. Escaped walks the input: Decode takes
 * one UTF-8 character, NeedsEscape judges it, and Escape spells it out if needed, while a byte
 * that does not decode is shown in hexadecimal. The public functions differ only in the length
 * limit and in whether quotes and backslashes are escaped. Nothing is shared between calls.
 */
#include "sim/text/ShownText.h"

#include <cstdint>
#include <cstdio>

namespace sim::game {
namespace {

struct Range {
  char32_t first;
  char32_t last;
};

// Characters that print as nothing or act on the text around them: format and bidi controls,
// separators that end a line, invisible fillers and selectors, and the tag block.
constexpr Range kInvisible[] = {
    {0x00AD, 0x00AD},   {0x034F, 0x034F},   {0x0600, 0x0605},   {0x061C, 0x061C},
    {0x06DD, 0x06DD},   {0x070F, 0x070F},   {0x0890, 0x0891},   {0x08E2, 0x08E2},
    {0x115F, 0x1160},   {0x17B4, 0x17B5},   {0x180B, 0x180F},   {0x200B, 0x200F},
    {0x2028, 0x202E},   {0x2060, 0x206F},   {0x3164, 0x3164},   {0xFE00, 0xFE0F},
    {0xFEFF, 0xFEFF},   {0xFFA0, 0xFFA0},   {0xFFF0, 0xFFFB},   {0x110BD, 0x110BD},
    {0x110CD, 0x110CD}, {0x13430, 0x1343F}, {0x1BCA0, 0x1BCA3}, {0x1D173, 0x1D17A},
    {0xE0000, 0xE0FFF},
};

bool Invisible(char32_t c) {
  for (const Range& r : kInvisible) {
    if (c >= r.first && c <= r.last) return true;
  }
  return false;
}

// The mask drops the lowest bit and the plane number, so the last two code points of each plane
// match: 0x1FFFE and 0x1FFFF both give 0xFFFE.
bool NonCharacter(char32_t c) { return (c >= 0xFDD0 && c <= 0xFDEF) || (c & 0xFFFE) == 0xFFFE; }

// The character at the start of `text` and its length in bytes; length 0 if the bytes there are
// not UTF-8 (overlong forms, surrogates and values past U+10FFFF included).
std::size_t Decode(std::string_view text, char32_t& c) {
  // The text must not be empty; Escaped calls this only while bytes remain.
  const auto lead = static_cast<unsigned char>(text[0]);
  // Bytes 0x80 to 0xBF only continue a character, and 0xC0 and 0xC1 could start only overlong
  // forms.
  const std::size_t length = lead < 0x80   ? 1
                             : lead < 0xC2 ? 0
                             : lead < 0xE0 ? 2
                             : lead < 0xF0 ? 3
                             : lead < 0xF5 ? 4
                                           : 0;
  if (length == 0 || length > text.size()) return 0;
  // The shift leaves the lead byte's payload bits: 0x0F for length 3. E2 80 8B then builds 0x2,
  // 0x80 and 0x200B.
  c = length == 1 ? lead : lead & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(text[i]);
    if ((next & 0xC0) != 0x80) return 0;
    c = (c << 6) | (next & 0x3F);
  }
  // Indexed by length. E0 80 80 decodes to 0, below the 0x800 that three bytes must reach, and is
  // refused.
  constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
  if (c < kLeast[length] || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) return 0;
  return length;
}

std::string Escape(char32_t c) {
  switch (c) {
    case '\b':
      return "\\b";
    case '\t':
      return "\\t";
    case '\n':
      return "\\n";
    case '\f':
      return "\\f";
    case '\r':
      return "\\r";
    case '"':
      return "\\\"";
    case '\\':
      return "\\\\";
  }
  char text[16];
  if (c > 0xFFFF) {
    std::snprintf(text, sizeof text, "\\U%08X", static_cast<unsigned>(c));
  } else {
    std::snprintf(text, sizeof text, "\\u%04X", static_cast<unsigned>(c));
  }
  return text;
}

bool NeedsEscape(char32_t c, bool quotes) {
  return c < 0x20 || (c >= 0x7F && c <= 0x9F) || (quotes && (c == '"' || c == '\\')) ||
         Invisible(c) || NonCharacter(c);
}

std::string Escaped(std::string_view text, std::size_t most, bool quotes) {
  std::string shown;
  std::size_t i = 0;
  while (i < text.size()) {
    char32_t c = 0;
    const std::size_t length = Decode(text.substr(i), c);
    std::string piece;
    if (length == 0) {
      char byte[8];
      std::snprintf(byte, sizeof byte, "\\x%02X", static_cast<unsigned char>(text[i]));
      piece = byte;
    } else if (NeedsEscape(c, quotes)) {
      piece = Escape(c);
    } else {
      piece = text.substr(i, length);
    }
    // The limit does not count the dots, so a cut result can be three bytes longer than `most`.
    // With a limit of 4, a, b, newline, c gives a, b and the two-byte escape, then the dots.
    if (shown.size() + piece.size() > most) return shown + "...";
    shown += piece;
    // After a bad byte only that byte is skipped, so E2 41 shows as an escaped E2 followed by a
    // plain A.
    i += length == 0 ? 1 : length;
  }
  return shown;
}

}  // namespace

std::string Shown(std::string_view text, std::size_t most) { return Escaped(text, most, true); }
std::string Shown(std::string_view text) { return Escaped(text, std::string::npos, true); }
std::string ShownAsWritten(std::string_view text, std::size_t most) {
  return Escaped(text, most, false);
}

}  // namespace sim::game
