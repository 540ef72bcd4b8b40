#include "sim/scenario/ScenarioText.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>

#include "sim/scenario/ScenarioLimits.h"
#include "sim/scenario/ScenarioTables.h"
#include "sim/text/ShownText.h"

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

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsHex(char c) { return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
bool IsBareKey(char c) {
  return IsDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '-';
}
// What a number, boolean, date or time is written with.
bool IsScalar(char c) { return IsBareKey(c) || c == '+' || c == '.' || c == ':'; }
// Control characters other than tab, which TOML allows in no string and no comment.
bool IsControl(char c) {
  const auto u = static_cast<unsigned char>(c);
  return (u < 0x20 && c != '\t') || u == 0x7F;
}

std::string CodePoint(unsigned long c) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string hex;
  for (int shift = c > 0xFFFF ? 20 : 12; shift >= 0; shift -= 4) hex += kDigits[(c >> shift) & 0xF];
  return "U+" + hex;
}

// One or more digits of the kind, each _ between two of them; from `i`, which it moves past them.
template <typename Digit>
bool DigitsAt(std::string_view s, std::size_t& i, Digit isDigit) {
  if (i >= s.size() || !isDigit(s[i])) return false;
  for (++i; i < s.size(); ++i) {
    if (s[i] == '_' && i + 1 < s.size() && isDigit(s[i + 1])) {
      ++i;
    } else if (!isDigit(s[i])) {
      break;
    }
  }
  return true;
}

// A decimal integer from `i`: no leading zero, an optional sign.
bool DecimalAt(std::string_view s, std::size_t& i) {
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  if (i < s.size() && s[i] == '0') {
    ++i;
    return i == s.size() || !(IsDigit(s[i]) || s[i] == '_');
  }
  return DigitsAt(s, i, IsDigit);
}

bool IsInteger(std::string_view s) {
  if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'o' || s[1] == 'b')) {
    std::size_t i = 2;
    const char kind = s[1];
    const bool digits = DigitsAt(s, i, [kind](char c) {
      return kind == 'x' ? IsHex(c) : kind == 'o' ? c >= '0' && c <= '7' : c == '0' || c == '1';
    });
    return digits && i == s.size();
  }
  std::size_t i = 0;
  return DecimalAt(s, i) && i == s.size();
}

bool IsFloat(std::string_view s) {
  std::string_view magnitude = s;
  if (!s.empty() && (s[0] == '+' || s[0] == '-')) magnitude.remove_prefix(1);
  if (magnitude == "inf" || magnitude == "nan") return true;
  std::size_t i = 0;
  if (!DecimalAt(s, i)) return false;
  bool fraction = false;
  if (i < s.size() && s[i] == '.') {
    ++i;
    if (!DigitsAt(s, i, IsDigit)) return false;
    fraction = true;
  }
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    return DigitsAt(s, i, IsDigit) && i == s.size();
  }
  return fraction && i == s.size();
}

// `count` digits at `i` as a number, or -1.
int NumberAt(std::string_view s, std::size_t i, std::size_t count) {
  if (i + count > s.size()) return -1;
  int n = 0;
  for (std::size_t k = i; k < i + count; ++k) {
    if (!IsDigit(s[k])) return -1;
    n = n * 10 + (s[k] - '0');
  }
  return n;
}

bool IsDate(std::string_view s) {
  if (s.size() != 10 || s[4] != '-' || s[7] != '-') return false;
  const int year = NumberAt(s, 0, 4), month = NumberAt(s, 5, 2), day = NumberAt(s, 8, 2);
  if (year < 0 || month < 1 || month > 12 || day < 1) return false;
  static const int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
  return day <= (month == 2 && !leap ? 28 : kDays[month - 1]);
}

// HH:MM:SS with an optional fraction, then an optional offset if `offset`.
bool IsTime(std::string_view s, bool offset) {
  if (s.size() < 8 || s[2] != ':' || s[5] != ':') return false;
  const int hour = NumberAt(s, 0, 2), minute = NumberAt(s, 3, 2), second = NumberAt(s, 6, 2);
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 60) {
    return false;
  }
  std::size_t i = 8;
  if (i < s.size() && s[i] == '.') {
    if (++i >= s.size() || !IsDigit(s[i])) return false;
    while (i < s.size() && IsDigit(s[i])) ++i;
  }
  if (i == s.size()) return true;
  if (!offset) return false;
  if ((s[i] == 'Z' || s[i] == 'z') && i + 1 == s.size()) return true;
  if ((s[i] != '+' && s[i] != '-') || s.size() - i != 6 || s[i + 3] != ':') return false;
  const int hours = NumberAt(s, i + 1, 2), minutes = NumberAt(s, i + 4, 2);
  return hours >= 0 && hours <= 23 && minutes >= 0 && minutes <= 59;
}

bool IsDateOrTime(std::string_view s) {
  if (IsTime(s, false) || IsDate(s)) return true;
  return s.size() > 11 && IsDate(s.substr(0, 10)) &&
         (s[10] == 'T' || s[10] == 't' || s[10] == ' ') && IsTime(s.substr(11), true);
}

// The fault at byte `where`, its column counted in characters.
TextFault FaultAt(std::string_view text, std::size_t where, std::string what, TextFaultKind kind) {
  const std::string_view before = text.substr(0, where);
  const std::size_t lineStart = before.rfind('\n') + 1;  // 0 on the first line
  unsigned column = 1;
  for (std::size_t i = lineStart; i < where; ++i) {
    column += (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80;
  }
  const auto line = static_cast<unsigned>(std::count(before.begin(), before.end(), '\n') + 1);
  return TextFault{line, column, std::move(what), kind};
}

void AppendUtf8(std::string& out, unsigned long c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

int DigitValue(char c) {
  if (IsDigit(c)) return c - '0';
  return (c | 0x20) - 'a' + 10;
}

// An integer token the grammar has passed, read exactly: sign and magnitude, or past 64 bits.
void ReadInteger(std::string_view token, TomlValue& v) {
  v.kind = TomlValue::Kind::Integer;
  std::size_t i = 0;
  unsigned base = 10;
  if (token[0] == '+' || token[0] == '-') v.negative = token[i++] == '-';
  if (token.size() > 2 && token[0] == '0' &&
      (token[1] == 'x' || token[1] == 'o' || token[1] == 'b')) {
    base = token[1] == 'x' ? 16 : token[1] == 'o' ? 8 : 2;
    i = 2;
  }
  for (; i < token.size(); ++i) {
    if (token[i] == '_') continue;
    const auto digit = static_cast<std::uint64_t>(DigitValue(token[i]));
    if (v.magnitude > (UINT64_MAX - digit) / base) v.pastMagnitude = true;
    v.magnitude = v.magnitude * base + digit;
  }
  if (v.pastMagnitude) v.magnitude = 0;
  if (v.magnitude == 0) v.negative = false;
}

void ReadFloat(std::string_view token, TomlValue& v) {
  v.kind = TomlValue::Kind::Float;
  std::string digits;
  for (const char c : token) {
    if (c != '_') digits += c;
  }
  v.number = std::strtod(digits.c_str(), nullptr);
}

// Reads the text as TOML gives it into a tree, and records the first fault. Each function reads
// one form at `at_` and returns false once a fault is recorded; arrays and inline tables recurse,
// at most bounds.nesting deep. The line of each value is counted on the way.
class Reader {
 public:
  Reader(std::string_view text, const TextBounds& bounds, TomlValue& root)
      : text_(text), bounds_(bounds), rules_(root) {}

  TextFault Read() {
    if (Ahead("\xEF\xBB\xBF")) {
      return FaultAt(text_, 0,
                     "a byte-order mark before the first line: TOML files have none (save the "
                     "file as UTF-8 without it)",
                     TextFaultKind::NotToml);
    }
    while (Expression()) {
      if (End()) return {};
    }
    return fault_;
  }

 private:
  bool End() const { return at_ >= text_.size(); }
  char Peek(std::size_t ahead = 0) const {
    return at_ + ahead < text_.size() ? text_[at_ + ahead] : '\0';
  }
  bool Ahead(std::string_view s) const { return text_.substr(at_, s.size()) == s; }
  bool AtNewline() const { return Peek() == '\n' || (Peek() == '\r' && Peek(1) == '\n'); }

  bool Fail(std::size_t where, std::string what, TextFaultKind kind = TextFaultKind::NotToml) {
    fault_ = FaultAt(text_, where, std::move(what), kind);
    return false;
  }
  bool Fail(std::string what) { return Fail(at_, std::move(what)); }
  bool Fail(const KeyPath& key, const Refusal& refusal) {
    return Fail(key[refusal.part].offset, refusal.what);
  }

  // A control character, or a carriage return without its line feed, where it is no line end.
  bool FailControl(const std::string& where) {
    if (Peek() == '\r') return Fail("a carriage return without a line feed " + where);
    return Fail("a control character (" + CodePoint(static_cast<unsigned char>(Peek())) + ") " +
                where);
  }

  void Newline() {
    at_ += Peek() == '\r' ? 2 : 1;
    ++line_;
  }
  void Blanks() {
    while (IsBlank(Peek())) ++at_;
  }

  bool Comment() {
    for (++at_; !End() && !AtNewline(); ++at_) {
      if (IsControl(Peek())) return FailControl("in a comment");
    }
    return true;
  }

  // Blanks and a comment, then the end of the line or of the file.
  bool LineEnd(const std::string& after) {
    Blanks();
    if (Peek() == '#' && !Comment()) return false;
    if (End()) return true;
    if (!AtNewline()) {
      if (IsControl(Peek())) return FailControl("after " + after);
      return Fail("more after " + after + " on its line");
    }
    Newline();
    return true;
  }

  bool Expression() {
    Blanks();
    if (End()) return true;
    if (Peek() == '#') return LineEnd("a comment");
    if (AtNewline()) {
      Newline();
      return true;
    }
    if (Peek() == '[') return TableName() && LineEnd("a table name");
    KeyPath key;
    TomlValue value;
    valuePath_ = rules_.CurrentPath();
    if (!KeyValue(0, key, value)) return false;
    Refusal refusal;
    if (!rules_.Assign(key, std::move(value), refusal)) return Fail(key, refusal);
    return LineEnd("a value");
  }

  bool TableName() {
    const std::size_t start = at_;
    const bool ofArray = Ahead("[[");
    at_ += ofArray ? 2 : 1;
    Blanks();
    KeyPath key;
    if (!Key(key)) return false;
    Blanks();
    if (!Ahead(ofArray ? "]]" : "]")) {
      return Fail(ofArray ? "a table name opened with [[ must end with ]]"
                          : "a table name must end with ]");
    }
    at_ += ofArray ? 2 : 1;
    Refusal refusal;
    if (!rules_.Header(key, ofArray, line_, start, refusal)) return Fail(key, refusal);
    return true;
  }

  bool Key(KeyPath& key) {
    const std::size_t start = at_;
    for (std::size_t parts = 1;; ++parts) {
      if (parts > bounds_.keyParts) {
        return Fail(start,
                    "a dotted key or table name of more than " + std::to_string(bounds_.keyParts) +
                        " parts",
                    TextFaultKind::PastBound);
      }
      key.push_back(KeyPart{{}, at_, line_});
      if (!SimpleKey(key.back().name)) return false;
      Blanks();
      if (Peek() != '.') return true;
      ++at_;
      Blanks();
    }
  }

  bool SimpleKey(std::string& name) {
    if (Ahead("\"\"\"") || Ahead("'''")) return Fail("a key cannot be a multi-line string");
    if (Peek() == '"' || Peek() == '\'') return OneLine(Peek(), name);
    if (End() || AtNewline()) return Fail("a key is missing before the line's end");
    if (IsControl(Peek())) return FailControl("where a key goes");
    if (!IsBareKey(Peek()))
      return Fail("a key must be letters, digits, _ and - or a quoted string");
    const std::size_t start = at_;
    while (IsBareKey(Peek())) ++at_;
    name = text_.substr(start, at_ - start);
    return true;
  }

  // The key's parts are added to valuePath_ while its value is read, for the refusals of what
  // an inline table in it defines.
  bool KeyValue(std::size_t depth, KeyPath& key, TomlValue& value) {
    if (!Key(key)) return false;
    Blanks();
    if (Peek() != '=') return Fail("a key must be followed by =");
    ++at_;
    Blanks();
    const std::size_t above = valuePath_.size();
    valuePath_.insert(valuePath_.end(), key.begin(), key.end());
    const bool read = Value(depth, value);
    valuePath_.resize(above);
    return read;
  }

  bool Value(std::size_t depth, TomlValue& v) {
    v.line = line_;
    v.offset = at_;
    if (Ahead("\"\"\"") || Ahead("'''")) {
      v.kind = TomlValue::Kind::String;
      return MultiLine(Peek(), v.text);
    }
    switch (Peek()) {
      case '"':
      case '\'':
        v.kind = TomlValue::Kind::String;
        return OneLine(Peek(), v.text);
      case '[':
        return Array(depth + 1, v);
      case '{':
        return InlineTable(depth + 1, v);
      default:
        return Scalar(v);
    }
  }

  bool Nested(std::size_t depth) {
    if (depth <= bounds_.nesting) return true;
    return Fail(at_,
                "arrays and inline tables nested deeper than " + std::to_string(bounds_.nesting),
                TextFaultKind::PastBound);
  }
  bool Counted(std::size_t items, std::size_t start) {
    if (items <= bounds_.listItems) return true;
    return Fail(
        start,
        "an array or inline table of more than " + std::to_string(bounds_.listItems) + " items",
        TextFaultKind::PastBound);
  }

  // Blanks, line ends and comments, which an array may hold around its items.
  bool Spaces() {
    for (;;) {
      Blanks();
      if (Peek() == '#') {
        if (!Comment()) return false;
      } else if (AtNewline()) {
        Newline();
      } else {
        return true;
      }
    }
  }

  // Items are values, each but the last followed by a comma; the last may have one too.
  bool Array(std::size_t depth, TomlValue& array) {
    const std::size_t start = at_;
    if (!Nested(depth)) return false;
    array.kind = TomlValue::Kind::Array;
    ++at_;
    for (std::size_t items = 1;; ++items) {
      if (!Spaces()) return false;
      if (Peek() == ']') break;
      if (!Counted(items, start)) return false;
      array.items.emplace_back();
      if (!Value(depth, array.items.back()) || !Spaces()) return false;
      if (Peek() == ']') break;
      if (Peek() != ',') return Fail("an array's items must be parted by , and end with ]");
      ++at_;
    }
    ++at_;
    return true;
  }

  // On one line, without a trailing comma; its dotted keys may add to each other's tables, and
  // nothing else can add to it.
  bool InlineTable(std::size_t depth, TomlValue& table) {
    const std::size_t start = at_;
    if (!Nested(depth)) return false;
    const unsigned section = rules_.NewSection();
    ++at_;
    Blanks();
    if (Peek() == '}') {
      ++at_;
      return true;
    }
    for (std::size_t items = 1;; ++items) {
      KeyPath key;
      TomlValue value;
      if (!Counted(items, start) || !KeyValue(depth, key, value)) return false;
      Refusal refusal;
      if (!rules_.Assign(table, section, valuePath_, key, std::move(value), refusal)) {
        return Fail(key, refusal);
      }
      Blanks();
      if (Peek() == '}') break;
      if (Peek() != ',') {
        return Fail("an inline table's items must be parted by , and end with } on its line");
      }
      ++at_;
      Blanks();
      if (Peek() == '}') return Fail("an inline table cannot end with a comma");
      if (End() || AtNewline()) return Fail("an inline table must be written on one line");
    }
    ++at_;
    return true;
  }

  // A basic string (escapes) or a literal one (none), on one line.
  bool OneLine(char quote, std::string& out) {
    const std::size_t start = at_;
    for (++at_;; ++at_) {
      if (End() || AtNewline()) return Fail(start, "a string that does not end on its line");
      if (Peek() == quote) break;
      if (quote == '"' && Peek() == '\\') {
        if (!Escape(false, out)) return false;
      } else if (IsControl(Peek())) {
        return FailControl("in a string");
      } else {
        out += Peek();
      }
    }
    ++at_;
    return true;
  }

  // From three quotes to the next three; up to two quotes more before those belong to the
  // string, as in """say "hi"""""". A line end right after the opening quotes is no part of
  // it, and every line end in it is a line feed, however the file ends its lines.
  bool MultiLine(char quote, std::string& out) {
    const std::size_t start = at_;
    const std::string delimiter(3, quote);
    at_ += 3;
    if (AtNewline()) Newline();
    for (;;) {
      if (End()) return Fail(start, "a multi-line string that does not end");
      if (Ahead(delimiter)) {
        std::size_t quotes = 3;
        while (Peek(quotes) == quote) ++quotes;
        if (quotes > 5) return Fail("more than five quotes where a multi-line string ends");
        out.append(quotes - 3, quote);
        at_ += quotes;
        return true;
      }
      if (AtNewline()) {
        Newline();
        out += '\n';
      } else if (quote == '"' && Peek() == '\\') {
        if (!Escape(true, out)) return false;
        ++at_;
      } else if (IsControl(Peek())) {
        return FailControl("in a string");
      } else {
        out += Peek();
        ++at_;
      }
    }
  }

  // At the backslash; leaves `at_` on the escape's last character. In a multi-line string a
  // backslash that ends a line (blanks may follow it) takes away the line end and all blanks and
  // line ends after it.
  bool Escape(bool multiLine, std::string& out) {
    const std::size_t start = at_;
    const char c = Peek(1);
    if (multiLine && (IsBlank(c) || c == '\n' || c == '\r')) {
      ++at_;
      Blanks();
      if (!AtNewline()) return Fail(start, "a backslash in a string before blanks, not a line end");
      while (IsBlank(Peek()) || AtNewline()) {
        if (AtNewline()) {
          Newline();
        } else {
          ++at_;
        }
      }
      --at_;
      return true;
    }
    static constexpr std::string_view kEscapes = "b\bt\tn\nf\fr\r\"\"\\\\";
    for (std::size_t k = 0; k < kEscapes.size(); k += 2) {
      if (c == kEscapes[k]) {
        out += kEscapes[k + 1];
        ++at_;
        return true;
      }
    }
    if (c == 'u' || c == 'U') {
      const std::size_t digits = c == 'u' ? 4 : 8;
      unsigned long code = 0;
      for (std::size_t k = 0; k < digits; ++k) {
        const char d = Peek(2 + k);
        if (!IsHex(d)) {
          return Fail(start, std::string("an escape \\") + c + " needs " + std::to_string(digits) +
                                 " hex digits");
        }
        code = code * 16 + static_cast<unsigned long>(DigitValue(d));
      }
      if (code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
        return Fail(start, "an escape of " + CodePoint(code) + ", which is no character");
      }
      AppendUtf8(out, code);
      at_ += 1 + digits;
      return true;
    }
    if (IsBareKey(c) || (c > ' ' && c < 0x7F)) {
      return Fail(start, std::string("an escape \\") + c + " that TOML does not know");
    }
    return Fail(start, "a backslash in a string before no escape TOML knows");
  }

  // A number, boolean, date or time; a date and a time may be parted by one blank.
  bool Scalar(TomlValue& v) {
    const std::size_t start = at_;
    while (IsScalar(Peek())) ++at_;
    if (at_ - start == 10 && Peek() == ' ' && IsDigit(Peek(1)) && IsDigit(Peek(2)) &&
        Peek(3) == ':') {
      for (++at_; IsScalar(Peek());) ++at_;
    }
    const std::string_view token = text_.substr(start, at_ - start);
    if (token.empty()) {
      if (End() || AtNewline()) return Fail("a value is missing");
      if (IsControl(Peek())) return FailControl("where a value goes");
      return Fail("a value must be a string, number, boolean, date, time, array or inline table");
    }
    v.text = token;
    if (token == "true" || token == "false") {
      v.kind = TomlValue::Kind::Boolean;
      v.boolean = token == "true";
    } else if (IsInteger(token)) {
      ReadInteger(token, v);
    } else if (IsFloat(token)) {
      ReadFloat(token, v);
    } else if (IsDateOrTime(token)) {
      v.kind = TomlValue::Kind::DateTime;
    } else {
      return Fail(start, "\"" + Quoted(token) +
                             "\" is no value: a string needs quotes, and numbers, booleans, dates "
                             "and times are written as TOML writes them");
    }
    return true;
  }

  std::string_view text_;
  TextBounds bounds_;
  TableRules rules_;
  KeyPath valuePath_;  // the keys of the value being read, from the root
  std::size_t at_ = 0;
  unsigned line_ = 1;
  TextFault fault_;
};

}  // namespace

TextFault ReadToml(std::string_view text, TomlValue& root, const TextBounds& bounds) {
  root = TomlValue{};
  root.line = 1;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const std::size_t length = SequenceAt(text.substr(i));
    if (length == 0) return FaultAt(text, i, "bytes that are not UTF-8", TextFaultKind::NotUtf8);
    i += length - 1;
  }
  return Reader(text, bounds, root).Read();
}

TextFault FindTextFault(std::string_view text, const TextBounds& bounds) {
  TomlValue root;
  return ReadToml(text, root, bounds);
}

unsigned ColumnAt(std::string_view text, std::size_t offset) {
  return FaultAt(text, offset, {}, TextFaultKind::NotToml).column;
}

}  // namespace sim::game::toml_read
