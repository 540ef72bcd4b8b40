#include "sim/game/Scenario.h"

#include <fstream>

#include "sim/game/ScenarioToml.h"

namespace sim::game {
namespace toml_read {
namespace {

constexpr std::uint32_t kMostThreads = 64;
constexpr std::uint32_t kMostEvents = 1000000;

ExtenderSettings ReadExtender(const toml::value& t) {
  Table(t, "[extender]");
  AllowKeys(t, {"runtime", "editor", "handle"}, "[extender]");
  ExtenderSettings s;
  if (t.contains("runtime")) s.runtimeVersion = Word(t.at("runtime"), "extender.runtime");
  if (t.contains("editor")) s.isEditor = Word(t.at("editor"), "extender.editor");
  if (t.contains("handle")) s.pluginHandle = Word(t.at("handle"), "extender.handle");
  return s;
}

std::string ActorName(const toml::value& v, const WorldSetup& world, bool noneAllowed) {
  const std::string name = Text(v, "step.actor");
  if (name.empty() && noneAllowed) return name;
  if (!FindActor(world, name)) {
    Fail(v, "unknown actor \"" + name + "\" in a combat step",
         noneAllowed ? "no [[actor]] of this name; \"\" is no actor" : "no [[actor]] of this name");
  }
  return name;
}

void ReadCombat(const toml::value& t, const WorldSetup& world, Step& step) {
  AllowKeys(t, {"do", "delivered", "state", "actor", "times", "threads"}, "a combat step");
  if (t.contains("actor")) {
    const toml::value& actor = t.at("actor");
    if (actor.is_array()) {
      if (actor.as_array().empty()) Fail(actor, "step.actor names no actor", "empty");
      for (const toml::value& name : actor.as_array()) {
        step.actors.push_back(ActorName(name, world, true));
      }
    } else {
      step.actors.push_back(ActorName(actor, world, false));
    }
  } else {
    step.actors.push_back("");
  }
  if (t.contains("state")) {
    const toml::value& state = t.at("state");
    if (state.is_string()) {
      if (state.as_string().str != "serial") {
        Fail(state, "step.state must be a number or \"serial\"", "expected a number");
      }
      step.state.serial = true;
    } else {
      step.state.value = Word(state, "step.state");
    }
  }
  if (t.contains("threads")) {
    step.threads = Bounded(t.at("threads"), "step.threads", 1, kMostThreads);
  }
  step.times = static_cast<unsigned>(step.actors.size());
  if (t.contains("times")) {
    const std::uint32_t most = kMostEvents / step.threads;
    step.times = Bounded(t.at("times"), "step.times (events per thread)", 1, most);
  }
}

void ReadQuestStep(const toml::value& t, const WorldSetup& world, Step& step) {
  AllowKeys(t, {"do", "flags", "state", "aliases"}, "a quest step");
  if (!world.quest) Fail(t.at("do"), "a quest step needs a [quest] to change", "no [quest]");
  if (t.contains("flags")) step.questFlags = Bounded(t.at("flags"), "step.flags", 0, 0xFFFF);
  if (t.contains("state")) step.questState = Word(t.at("state"), "step.state");
  if (t.contains("aliases")) {
    step.questAliases =
        Bounded(t.at("aliases"), "step.aliases (at most the quest's own)", 0, world.quest->aliases);
  }
}

}  // namespace

Step ReadStep(const toml::value& t, const WorldSetup& world) {
  Table(t, "each [[step]]");
  if (!t.contains("do")) Fail(t, "a [[step]] needs \"do\"", "no \"do\" here");
  const toml::value& what = t.at("do");
  const std::string name = Text(what, "step.do");
  Step step{};
  step.line = LineOf(what);
  if (name == "query" || name == "load") {
    step.kind = name == "query" ? StepKind::Query : StepKind::Load;
    AllowKeys(t, {"do", "result"}, "a " + name + " step");
    if (t.contains("result")) step.result = Boolean(t.at("result"), "step.result");
  } else if (name == "magic-effect") {
    step.kind = StepKind::MagicEffect;
    AllowKeys(t, {"do", "delivered", "times"}, "a magic-effect step");
    if (t.contains("times")) step.times = Bounded(t.at("times"), "step.times", 1, 1000);
  } else if (name == "combat") {
    step.kind = StepKind::Combat;
    ReadCombat(t, world, step);
  } else if (name == "quest") {
    step.kind = StepKind::Quest;
    ReadQuestStep(t, world, step);
  } else if (name == "unload") {
    step.kind = StepKind::Unload;
    AllowKeys(t, {"do"}, "an unload step");
  } else {
    Fail(what, "unknown step \"" + name + "\"",
         "one of: query, load, magic-effect, combat, quest, unload");
  }
  if (t.contains("delivered")) step.delivered = Word(t.at("delivered"), "step.delivered");
  return step;
}

namespace {

Scenario ReadDocument(const toml::value& doc, const std::string& file) {
  AllowKeys(doc, {"about", "extender", "world", "actor", "quest", "step", "expect"},
            "the scenario");
  Scenario scenario;
  scenario.file = file;
  if (doc.contains("about")) scenario.about = Text(doc.at("about"), "about");
  if (doc.contains("extender")) scenario.extender = ReadExtender(doc.at("extender"));
  scenario.world = ReadWorld(doc);
  if (doc.contains("step")) {
    for (const toml::value& step : Array(doc.at("step"), "step, [[step]],")) {
      scenario.steps.push_back(ReadStep(step, scenario.world));
    }
  }
  if (doc.contains("expect")) {
    scenario.expect = ReadExpectations(doc.at("expect"), scenario.world);
  }
  return scenario;
}

}  // namespace
}  // namespace toml_read

bool ReadScenario(const std::string& file, Scenario& scenario, std::string& error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = "cannot open scenario file " + file;
    return false;
  }
  try {
    scenario = toml_read::ReadDocument(toml::parse(in, file), file);
    return true;
  } catch (const std::exception& e) {
    error = e.what();
    return false;
  }
}

const char* StepName(StepKind kind) {
  switch (kind) {
    case StepKind::Query:
      return "query";
    case StepKind::Load:
      return "load";
    case StepKind::MagicEffect:
      return "magic-effect";
    case StepKind::Combat:
      return "combat";
    case StepKind::Quest:
      return "quest";
    case StepKind::Unload:
      return "unload";
  }
  return "?";
}

}  // namespace sim::game
