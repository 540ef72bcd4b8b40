#pragma once
// Reading a scenario's TOML with toml11, once the text has passed the checks of ScenarioText.h:
// every fault becomes one error that names the line and the field; ReadScenarioText adds the
// file's name and shows the line itself.
#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <toml.hpp>
#include <vector>

#include "sim/game/ScenarioLimits.h"
#include "sim/game/ScenarioNames.h"
#include "sim/game/ScenarioText.h"

namespace sim::game::toml_read {

struct ScenarioError {
  unsigned line = 0;  // 0: of the file as a whole
  unsigned column = 0;
  std::string what;
};

[[noreturn]] inline void Fail(const toml::value& at, const std::string& what,
                              const std::string& note) {
  const toml::source_location where = at.location();
  throw ScenarioError{where.line(), where.column(), what + " (" + note + ")"};
}

// Every key must be one the runner knows: a misspelt key would otherwise check nothing.
inline void AllowKeys(const toml::value& table, std::initializer_list<const char*> allowed,
                      const std::string& where) {
  for (const auto& [key, value] : table.as_table()) {
    bool known = false;
    for (const char* name : allowed) known = known || key == name;
    if (!known) {
      Fail(value, "unknown key \"" + Quoted(key) + "\" in " + where, "not a field of " + where);
    }
  }
}

inline const toml::value& Table(const toml::value& v, const std::string& field) {
  if (!v.is_table()) Fail(v, field + " must be a table", "expected a table");
  return v;
}

inline std::uint32_t Word(const toml::value& v, const std::string& field) {
  if (!v.is_integer()) Fail(v, field + " must be an integer", "expected an integer");
  const std::int64_t n = v.as_integer();
  if (n < 0 || n > 0xFFFFFFFFll) Fail(v, field + " does not fit 32 bits", "out of range");
  return static_cast<std::uint32_t>(n);
}

inline std::uint32_t Bounded(const toml::value& v, const std::string& field, std::uint32_t low,
                             std::uint32_t high) {
  if (!v.is_integer()) Fail(v, field + " must be an integer", "expected an integer");
  const std::int64_t n = v.as_integer();
  if (n < low || n > high) {
    Fail(v, field + " must be from " + std::to_string(low) + " to " + std::to_string(high),
         "out of range");
  }
  return static_cast<std::uint32_t>(n);
}

inline bool Boolean(const toml::value& v, const std::string& field) {
  if (!v.is_boolean()) Fail(v, field + " must be true or false", "expected a boolean");
  return v.as_boolean();
}

// A string with the mod's names in it replaced (ScenarioNames.h).
inline std::string Expanded(const toml::value& v, const std::string& field) {
  std::string unknown;
  std::string text = ExpandModNames(v.as_string().str, unknown);
  if (!unknown.empty()) {
    Fail(v, field + ": unknown name \"" + Quoted(unknown) + "\"", "one of: " + ModNameList());
  }
  return text;
}

inline std::string Text(const toml::value& v, const std::string& field) {
  if (!v.is_string()) Fail(v, field + " must be a string", "expected a string");
  return Expanded(v, field);
}

inline const toml::array& Array(const toml::value& v, const std::string& field,
                                std::size_t most = limits::kListItems) {
  if (!v.is_array()) Fail(v, field + " must be an array", "expected an array");
  const toml::array& array = v.as_array();
  if (array.size() > most) {
    Fail(v, field + " holds more than " + std::to_string(most) + " items", "too many");
  }
  return array;
}

inline std::vector<std::string> Lines(const toml::value& v, const std::string& field) {
  std::vector<std::string> lines;
  for (const toml::value& item : Array(v, field)) {
    if (!item.is_string()) Fail(item, field + " must hold strings only", "expected a string");
    lines.push_back(Expanded(item, field));
  }
  return lines;
}

// The lines of values asked in the order of the file. toml11 counts a value's line from the
// start of the file each time, which for each of 10000 steps made reading take seconds; this
// counts on from the value asked before.
class LineCounter {
 public:
  unsigned LineOf(const toml::value& v) {
    const auto* place = dynamic_cast<const toml::detail::region*>(toml::detail::get_region(v));
    if (!place) return static_cast<unsigned>(v.location().line());
    const auto start = place->begin();
    const auto offset = static_cast<std::size_t>(place->first() - start);
    if (offset < offset_) {
      offset_ = 0;
      line_ = 1;
    }
    line_ += static_cast<unsigned>(std::count(start + offset_, place->first(), '\n'));
    offset_ = offset;
    return line_;
  }

 private:
  std::size_t offset_ = 0;
  unsigned line_ = 1;
};

}  // namespace sim::game::toml_read

#include "sim/game/Scenario.h"

namespace sim::game::toml_read {

// The parts of a scenario, each read in its own file; steps and expectations are checked
// against the world read before them.
WorldSetup ReadWorld(const toml::value& doc);
Step ReadStep(const toml::value& t, const WorldSetup& world);
void ReadLoadOrderStep(const toml::value& t, Step& step);
Expectations ReadExpectations(const toml::value& t, const WorldSetup& world);

// The actor of that name, or none.
const ActorSetup* FindActor(const WorldSetup& world, const std::string& name);

}  // namespace sim::game::toml_read
