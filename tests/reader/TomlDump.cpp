// The fake game's reading of TOML documents, printed for a second reader to compare: for each
// document on standard input ("LENGTH\n" then that many bytes), one line of JSON, either
// {"ok":true,"doc":VALUE} or {"ok":false,"bound":B,"line":L,"column":C,"what":"..."}.
// A VALUE is {"t":[[KEY,VALUE],...]}, {"a":[VALUE,...]}, {"s":TEXT}, {"i":DECIMAL or "past64"},
// {"f":"%.17g"}, {"b":true or false} or {"d":TEXT AS WRITTEN}.
#include <cstdio>
#include <iostream>
#include <string>

#include "sim/scenario/ScenarioText.h"
#include "sim/scenario/ScenarioTree.h"

namespace {

using sim::game::toml_read::TomlValue;

// Bytes from 0x20 up, other than quote and backslash, go out unchanged, so UTF-8 text passes
// through as it is.
void Json(const std::string& text, std::string& out) {
  out += '"';
  for (const char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      // Six characters and the terminator fit in 8. Only values below 0x20 get here, so the cast
      // cannot sign-extend.
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(c));
      out += escape;
    } else {
      out += c;
    }
  }
  out += '"';
}

// Appends to out and calls itself for members and items, so the depth of calls follows the nesting
// of the document. A table is written as an array of pairs, not as a JSON object, which keeps the
// order of its items.
void Dump(const TomlValue& v, std::string& out) {
  switch (v.kind) {
    case TomlValue::Kind::Table:
      out += "{\"t\":[";
      for (const TomlValue& member : v.items) {
        // The first member is known by its address. An empty table never enters the loop, so
        // front() is not called on it.
        if (&member != &v.items.front()) out += ',';
        out += '[';
        Json(member.key, out);
        out += ',';
        Dump(member, out);
        out += ']';
      }
      out += "]}";
      return;
    case TomlValue::Kind::Array:
      out += "{\"a\":[";
      for (const TomlValue& item : v.items) {
        if (&item != &v.items.front()) out += ',';
        Dump(item, out);
      }
      out += "]}";
      return;
    case TomlValue::Kind::String:
      out += "{\"s\":";
      Json(v.text, out);
      out += '}';
      return;
    case TomlValue::Kind::Integer:
      out += "{\"i\":\"";
      // Sign and magnitude are held apart: negative with 5 gives "-5". The number is quoted
      // because many JSON readers keep numbers as doubles and would round large ones.
      out += v.pastMagnitude ? "past64" : (v.negative ? "-" : "") + std::to_string(v.magnitude);
      out += "\"}";
      return;
    case TomlValue::Kind::Float: {
      char number[40];
      // 17 significant digits tell any two doubles apart. Infinities and NaN print as words, which
      // JSON takes only in quotes.
      std::snprintf(number, sizeof number, "%.17g", v.number);
      out += "{\"f\":\"" + std::string(number) + "\"}";
      return;
    }
    case TomlValue::Kind::Boolean:
      out += v.boolean ? "{\"b\":true}" : "{\"b\":false}";
      return;
    case TomlValue::Kind::DateTime:
      out += "{\"d\":";
      Json(v.text, out);
      out += '}';
      return;
  }
}

}  // namespace

int main() {
  std::string lengthLine;
  while (std::getline(std::cin, lengthLine)) {
    // The text is sized first because read() fills it in place, line ends and NULs included. The
    // next length line must follow its last byte directly.
    std::string text(std::stoul(lengthLine), '\0');
    std::cin.read(text.data(), static_cast<std::streamsize>(text.size()));
    TomlValue root;
    const auto fault = sim::game::toml_read::ReadToml(text, root);
    std::string out;
    // Lines count from 1, so 0 means no fault.
    if (fault.line == 0) {
      out = "{\"ok\":true,\"doc\":";
      Dump(root, out);
      out += "}";
    } else {
      const bool bound = fault.kind == sim::game::toml_read::TextFaultKind::PastBound;
      out = "{\"ok\":false,\"bound\":" + std::string(bound ? "true" : "false") +
            ",\"line\":" + std::to_string(fault.line) +
            ",\"column\":" + std::to_string(fault.column) + ",\"what\":";
      Json(fault.what, out);
      out += "}";
    }
    // No flush is needed: cin is tied to cout, so the next read sends this line to a waiting
    // reader.
    std::cout << out << '\n';
  }
  return 0;
}
