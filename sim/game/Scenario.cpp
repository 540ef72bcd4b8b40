#include "sim/game/Scenario.h"

#include <fstream>
#include <stdexcept>
#include <toml.hpp>

namespace sim::game {
namespace {

struct ScenarioError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

[[noreturn]] void Fail(const toml::value& at, const std::string& what, const std::string& note) {
  throw ScenarioError(toml::format_error("[error] " + what, at, note, {}, false));
}

// Every key must be one the runner knows: a misspelt key would otherwise check nothing.
void AllowKeys(const toml::value& table, std::initializer_list<const char*> allowed,
               const std::string& where) {
  for (const auto& [key, value] : table.as_table()) {
    bool known = false;
    for (const char* name : allowed) known = known || key == name;
    if (!known) Fail(value, "unknown key \"" + key + "\" in " + where, "not a field of " + where);
  }
}

std::uint32_t Word(const toml::value& v, const std::string& field) {
  if (v.is_boolean()) return v.as_boolean() ? 1 : 0;
  if (!v.is_integer()) Fail(v, field + " must be an integer", "expected an integer");
  const std::int64_t n = v.as_integer();
  if (n < 0 || n > 0xFFFFFFFFll) Fail(v, field + " does not fit 32 bits", "out of range");
  return static_cast<std::uint32_t>(n);
}

bool Boolean(const toml::value& v, const std::string& field) {
  if (!v.is_boolean()) Fail(v, field + " must be true or false", "expected a boolean");
  return v.as_boolean();
}

std::vector<std::string> Lines(const toml::value& v, const std::string& field) {
  if (!v.is_array()) Fail(v, field + " must be an array of strings", "expected an array");
  std::vector<std::string> lines;
  for (const toml::value& item : v.as_array()) {
    if (!item.is_string()) Fail(item, field + " must hold strings only", "expected a string");
    lines.push_back(item.as_string().str);
  }
  return lines;
}

std::string Text(const toml::value& v, const std::string& field) {
  if (!v.is_string()) Fail(v, field + " must be a string", "expected a string");
  return v.as_string().str;
}

ExtenderSettings ReadExtender(const toml::value& t) {
  AllowKeys(t, {"runtime", "editor", "handle"}, "[extender]");
  ExtenderSettings s;
  if (t.contains("runtime")) s.runtimeVersion = Word(t.at("runtime"), "extender.runtime");
  if (t.contains("editor")) s.isEditor = Word(t.at("editor"), "extender.editor");
  if (t.contains("handle")) s.pluginHandle = Word(t.at("handle"), "extender.handle");
  return s;
}

Step ReadStep(const toml::value& t) {
  if (!t.is_table()) Fail(t, "each [[step]] must be a table", "expected a table");
  if (!t.contains("do")) Fail(t, "a [[step]] needs \"do\"", "no \"do\" here");
  const toml::value& what = t.at("do");
  const std::string name = Text(what, "step.do");
  Step step{};
  step.line = static_cast<unsigned>(what.location().line());
  if (name == "query" || name == "load") {
    step.kind = name == "query" ? StepKind::Query : StepKind::Load;
    AllowKeys(t, {"do", "result"}, "a " + name + " step");
    if (t.contains("result")) step.result = Boolean(t.at("result"), "step.result");
  } else if (name == "magic-effect") {
    step.kind = StepKind::MagicEffect;
    AllowKeys(t, {"do", "delivered"}, "a magic-effect step");
  } else if (name == "combat") {
    step.kind = StepKind::Combat;
    AllowKeys(t, {"do", "delivered", "state"}, "a combat step");
    if (t.contains("state")) step.combatState = Word(t.at("state"), "step.state");
  } else if (name == "unload") {
    step.kind = StepKind::Unload;
    AllowKeys(t, {"do"}, "an unload step");
  } else {
    Fail(what, "unknown step \"" + name + "\"",
         "one of: query, load, magic-effect, combat, unload");
  }
  if (t.contains("delivered")) step.delivered = Word(t.at("delivered"), "step.delivered");
  return step;
}

DescriptorExpectation ReadDescriptor(const toml::value& t) {
  if (!t.is_table()) Fail(t, "expect.descriptor must be a table", "expected a table");
  AllowKeys(t, {"info-version", "name", "version"}, "expect.descriptor");
  for (const char* key : {"info-version", "name", "version"}) {
    if (!t.contains(key)) Fail(t, std::string("expect.descriptor needs \"") + key + "\"", "here");
  }
  return {Word(t.at("info-version"), "expect.descriptor.info-version"),
          Text(t.at("name"), "expect.descriptor.name"),
          Word(t.at("version"), "expect.descriptor.version")};
}

Expectations ReadExpectations(const toml::value& t) {
  AllowKeys(t, {"log", "console", "descriptor", "handle-calls", "sinks", "sink-calls"}, "[expect]");
  Expectations e;
  if (t.contains("log")) e.log = Lines(t.at("log"), "expect.log");
  if (t.contains("console")) e.console = Lines(t.at("console"), "expect.console");
  if (t.contains("descriptor")) e.descriptor = ReadDescriptor(t.at("descriptor"));
  if (t.contains("handle-calls")) e.handleCalls = Word(t.at("handle-calls"), "expect.handle-calls");
  if (t.contains("sink-calls")) e.sinkCalls = Lines(t.at("sink-calls"), "expect.sink-calls");
  if (t.contains("sinks")) {
    const toml::value& sinks = t.at("sinks");
    if (!sinks.is_table()) Fail(sinks, "expect.sinks must be a table", "expected a table");
    AllowKeys(sinks, {"magic-effect", "combat"}, "expect.sinks");
    if (sinks.contains("magic-effect")) {
      e.magicEffectSinks = Lines(sinks.at("magic-effect"), "expect.sinks.magic-effect");
    }
    if (sinks.contains("combat")) e.combatSinks = Lines(sinks.at("combat"), "expect.sinks.combat");
  }
  return e;
}

Scenario ReadDocument(const toml::value& doc, const std::string& file) {
  AllowKeys(doc, {"about", "extender", "step", "expect"}, "the scenario");
  Scenario scenario;
  scenario.file = file;
  if (doc.contains("about")) scenario.about = Text(doc.at("about"), "about");
  if (doc.contains("extender")) scenario.extender = ReadExtender(doc.at("extender"));
  if (doc.contains("step")) {
    const toml::value& steps = doc.at("step");
    if (!steps.is_array()) Fail(steps, "step must be an array of tables, [[step]]", "here");
    for (const toml::value& step : steps.as_array()) scenario.steps.push_back(ReadStep(step));
  }
  if (doc.contains("expect")) scenario.expect = ReadExpectations(doc.at("expect"));
  return scenario;
}

}  // namespace

bool ReadScenario(const std::string& file, Scenario& scenario, std::string& error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = "cannot open scenario file " + file;
    return false;
  }
  try {
    scenario = ReadDocument(toml::parse(in, file), file);
    return true;
  } catch (const std::exception& e) {
    error = e.what();
    return false;
  }
}

const char* StepName(StepKind kind) {
  switch (kind) {
    case StepKind::Query: return "query";
    case StepKind::Load: return "load";
    case StepKind::MagicEffect: return "magic-effect";
    case StepKind::Combat: return "combat";
    case StepKind::Unload: return "unload";
  }
  return "?";
}

}  // namespace sim::game
