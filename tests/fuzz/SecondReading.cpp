#include "tests/fuzz/SecondReading.h"

// Its own checks of its parser's state trip on some texts that it then refuses or reads as
// TOML says; they are no fault of the reader's.
#define TOML_ASSERT(expr) static_cast<void>(0)
#include <toml++/toml.h>

#include <cmath>
#include <cstdint>

namespace {

using sim::game::toml_read::TomlValue;
using Kind = TomlValue::Kind;

// Where the two part, which neither parser has wrong: TOML's integers are of 64 bits and the
// other parser refuses any past them, where the reader keeps them for the field to refuse with its
// name; the other refuses a float past a double's range, which the reader (as tomllib) reads as
// infinite.
bool PastTheOthersRange(const TomlValue& v) {
  if (v.kind == Kind::Integer) {
    return v.pastMagnitude ||
           v.magnitude > (v.negative ? 0x8000000000000000u : 0x7FFFFFFFFFFFFFFFu);
  }
  if (v.kind == Kind::Float) return std::isinf(v.number) && v.text.find("inf") == std::string::npos;
  for (const TomlValue& item : v.items) {
    if (PastTheOthersRange(item)) return true;
  }
  return false;
}

std::string Differs(const TomlValue& ours, const toml::node& theirs, const std::string& path) {
  const std::string at = " at " + (path.empty() ? std::string("the root") : path);
  switch (ours.kind) {
    case Kind::Table: {
      const toml::table* table = theirs.as_table();
      if (!table) return "a table" + at;
      if (table->size() != ours.items.size()) return "the size of a table" + at;
      for (const TomlValue& member : ours.items) {
        const toml::node* other = table->get(member.key);
        if (!other) return "a key" + at + ": " + member.key;
        if (std::string why = Differs(member, *other, path + "." + member.key); !why.empty()) {
          return why;
        }
      }
      return {};
    }
    case Kind::Array: {
      const toml::array* array = theirs.as_array();
      if (!array) return "an array" + at;
      if (array->size() != ours.items.size()) return "the size of an array" + at;
      for (std::size_t i = 0; i < ours.items.size(); ++i) {
        const std::string item = path + "[" + std::to_string(i) + "]";
        if (std::string why = Differs(ours.items[i], *array->get(i), item); !why.empty()) {
          return why;
        }
      }
      return {};
    }
    case Kind::String: {
      const auto* text = theirs.as_string();
      return text && text->get() == ours.text ? "" : "a string" + at;
    }
    case Kind::Integer: {
      const auto* number = theirs.as_integer();
      if (!number) return "an integer" + at;
      const auto value = static_cast<std::uint64_t>(number->get());
      const std::uint64_t magnitude = number->get() < 0 ? 0 - value : value;
      return magnitude == ours.magnitude && (number->get() < 0) == ours.negative
                 ? ""
                 : "an integer's value" + at;
    }
    case Kind::Float: {
      const auto* number = theirs.as_floating_point();
      if (!number) return "a float" + at;
      const double value = number->get();
      const bool same = std::isnan(value) ? std::isnan(ours.number)
                                          : value == ours.number &&
                                                std::signbit(value) == std::signbit(ours.number);
      return same ? "" : "a float's value" + at;
    }
    case Kind::Boolean: {
      const auto* flag = theirs.as_boolean();
      return flag && flag->get() == ours.boolean ? "" : "a boolean" + at;
    }
    case Kind::DateTime:
      return theirs.is_date() || theirs.is_time() || theirs.is_date_time() ? "" : "a date" + at;
  }
  return "a kind" + at;
}

}  // namespace

namespace sim::game::toml_read {

std::string SecondReadingDiffers(std::string_view text, bool read, const TomlValue& tree) {
  if (read && PastTheOthersRange(tree)) return {};
  toml::table theirs;
  try {
    theirs = toml::parse(text);
  } catch (const toml::parse_error& e) {
    return read ? "the other parser refuses it: " + std::string(e.description()) : "";
  }
  if (!read) return "the other parser reads it";
  return Differs(tree, theirs, "");
}

}  // namespace sim::game::toml_read
