#pragma once
// Reading a scenario's fields from its TOML tree (ScenarioText.h): every fault becomes one error
// that names the line and the field; ReadScenarioText adds the file's name and the column and
// shows the line itself.
#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "sim/scenario/ScenarioLimits.h"
#include "sim/scenario/ScenarioNames.h"
#include "sim/scenario/ScenarioText.h"
#include "sim/scenario/ScenarioTree.h"

namespace sim::game::toml_read {

struct ScenarioError {
  unsigned line = 0;  // 0: of the file as a whole
  unsigned column = 0;
  std::string what;
  std::size_t offset = std::string::npos;  // where in the text, for the column, if not given
};

[[noreturn]] inline void Fail(const TomlValue& at, const std::string& what,
                              const std::string& note) {
  throw ScenarioError{at.line, 0, what + " (" + note + ")", at.offset};
}
// At the value's key instead.
[[noreturn]] inline void FailKey(const TomlValue& at, const std::string& what,
                                 const std::string& note) {
  throw ScenarioError{at.keyLine, 0, what + " (" + note + ")", at.keyOffset};
}

// Every key must be one the runner knows: a misspelt key would otherwise check nothing.
inline void AllowKeys(const TomlValue& table, std::initializer_list<const char*> allowed,
                      const std::string& where) {
  for (const TomlValue& value : table.items) {
    bool known = false;
    for (const char* name : allowed) known = known || value.key == name;
    if (!known) {
      FailKey(value, "unknown key \"" + Quoted(value.key) + "\" in " + where,
              "not a field of " + where);
    }
  }
}

inline const TomlValue& Table(const TomlValue& v, const std::string& field) {
  if (!v.IsTable()) Fail(v, field + " must be a table", "expected a table");
  return v;
}

// An integer from `low` to `high`, in whatever base and size the file writes it.
inline std::uint32_t Bounded(const TomlValue& v, const std::string& field, std::uint32_t low,
                             std::uint32_t high) {
  if (!v.IsInteger()) Fail(v, field + " must be an integer", "expected an integer");
  if (v.negative || v.pastMagnitude || v.magnitude < low || v.magnitude > high) {
    Fail(v, field + " must be from " + std::to_string(low) + " to " + std::to_string(high),
         "out of range: " + Quoted(v.text));
  }
  return static_cast<std::uint32_t>(v.magnitude);
}

inline std::uint32_t Word(const TomlValue& v, const std::string& field) {
  if (!v.IsInteger()) Fail(v, field + " must be an integer", "expected an integer");
  if (v.negative || v.pastMagnitude || v.magnitude > 0xFFFFFFFFu) {
    Fail(v, field + " does not fit 32 bits", "out of range: " + Quoted(v.text));
  }
  return static_cast<std::uint32_t>(v.magnitude);
}

inline bool Boolean(const TomlValue& v, const std::string& field) {
  if (!v.IsBoolean()) Fail(v, field + " must be true or false", "expected a boolean");
  return v.boolean;
}

// A string with the mod's names in it replaced (ScenarioNames.h).
inline std::string Expanded(const TomlValue& v, const std::string& field) {
  std::string unknown;
  std::string text = ExpandModNames(v.text, unknown);
  if (!unknown.empty()) {
    Fail(v, field + ": unknown name \"" + Quoted(unknown) + "\"", "one of: " + ModNameList());
  }
  return text;
}

// A key that names something (an actor), its mod names replaced as in any string.
inline std::string ExpandedKey(const TomlValue& v, const std::string& field) {
  std::string unknown;
  std::string text = ExpandModNames(v.key, unknown);
  if (!unknown.empty()) {
    FailKey(v, field + ": unknown name \"" + Quoted(unknown) + "\" in a key",
            "one of: " + ModNameList());
  }
  return text;
}

inline std::string Text(const TomlValue& v, const std::string& field) {
  if (!v.IsString()) Fail(v, field + " must be a string", "expected a string");
  return Expanded(v, field);
}

inline const std::vector<TomlValue>& Array(const TomlValue& v, const std::string& field,
                                           std::size_t most = limits::kListItems) {
  if (!v.IsArray()) Fail(v, field + " must be an array", "expected an array");
  const std::vector<TomlValue>& array = v.items;
  if (array.size() > most) {
    Fail(v, field + " holds more than " + std::to_string(most) + " items", "too many");
  }
  return array;
}

inline std::vector<std::string> Lines(const TomlValue& v, const std::string& field) {
  std::vector<std::string> lines;
  for (const TomlValue& item : Array(v, field)) {
    if (!item.IsString()) Fail(item, field + " must hold strings only", "expected a string");
    lines.push_back(Expanded(item, field));
  }
  return lines;
}

}  // namespace sim::game::toml_read

#include "sim/scenario/Scenario.h"

namespace sim::game::toml_read {

// The parts of a scenario, each read in its own file; steps and expectations are checked
// against the world read before them.
WorldSetup ReadWorld(const TomlValue& doc);
Step ReadStep(const TomlValue& t, const WorldSetup& world);
void ReadLoadOrderStep(const TomlValue& t, Step& step);
Expectations ReadExpectations(const TomlValue& t, const WorldSetup& world);

// The actor of that name, or none.
const ActorSetup* FindActor(const WorldSetup& world, const std::string& name);

}  // namespace sim::game::toml_read
