#pragma once
// A scenario file as its TOML reads: tables, arrays and values, each with the line and column it
// starts at. ScenarioText.h makes it from the text.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace sim::game::toml_read {

struct TomlValue {
  enum class Kind { Table, Array, String, Integer, Float, Boolean, DateTime };
  Kind kind = Kind::Table;
  // Where it starts: a value at its first character, a table at its header's [ or the first
  // part of the key that made it.
  unsigned line = 0;
  std::size_t offset = 0;
  std::string key;       // in the table that holds it, as read (escapes taken); "" in an array
  unsigned keyLine = 0;  // where that key's last part starts
  std::size_t keyOffset = 0;
  std::string text;  // a string's characters; a number, date or time as written
  bool boolean = false;
  // An integer exactly: its sign and magnitude, or past 64 bits of magnitude.
  bool negative = false;
  std::uint64_t magnitude = 0;
  bool pastMagnitude = false;
  double number = 0;
  std::vector<TomlValue> items;  // an array's items, a table's members in the file's order

  // How the reading made a table or an array, which TOML's rules on defining ask.
  enum class Made { Value, Implicit, Header, Dotted, ArrayOfTables };
  Made made = Made::Value;
  unsigned section = 0;  // Dotted: the header (or inline table) under which its keys were written
  std::map<std::string, std::size_t, std::less<>> index;  // a table's members by key

  bool IsTable() const { return kind == Kind::Table; }
  bool IsArray() const { return kind == Kind::Array; }
  bool IsString() const { return kind == Kind::String; }
  bool IsInteger() const { return kind == Kind::Integer; }
  bool IsBoolean() const { return kind == Kind::Boolean; }

  const TomlValue* Find(std::string_view name) const {
    const auto found = index.find(name);
    return found == index.end() ? nullptr : &items[found->second];
  }
  bool Contains(std::string_view name) const { return Find(name) != nullptr; }
  // The member of that name, which the caller has found there.
  const TomlValue& At(std::string_view name) const { return *Find(name); }
};

}  // namespace sim::game::toml_read
