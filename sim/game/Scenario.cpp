/*
 * Reads a scenario file's text into a Scenario, or into one error message that points at the
 * faulty place. ReadScenarioText checks size and text, lets toml11 parse, and hands the document
 * to ReadDocument, which reads the world first and then checks steps and expectations against it.
 * A reader that meets a fault throws, so no reader returns a half-checked result, and
 * ReadScenarioText alone catches and words the error. Bounds on the whole run are added up in
 * ReadSteps, after ReadStep has checked each step by itself.
 */
#include "sim/game/Scenario.h"

#include <algorithm>
#include <sstream>

#include "sim/game/ScenarioText.h"
#include "sim/game/ScenarioToml.h"

namespace sim::game {
namespace toml_read {
namespace {

ExtenderSettings ReadExtender(const toml::value& t) {
  Table(t, "[extender]");
  AllowKeys(t, {"runtime", "editor", "handle"}, "[extender]");
  ExtenderSettings s;
  if (t.contains("runtime")) s.runtimeVersion = Word(t.at("runtime"), "extender.runtime");
  if (t.contains("editor")) {
    const toml::value& editor = t.at("editor");
    // Both a boolean and a number are taken here.
    s.isEditor = editor.is_boolean() ? editor.as_boolean() : Word(editor, "extender.editor");
  }
  if (t.contains("handle")) s.pluginHandle = Word(t.at("handle"), "extender.handle");
  return s;
}

// Inside a list "" stands for an event of no actor, so noneAllowed is true there. For a single
// name it is false: a step without an actor leaves the key out instead.
std::string ActorName(const toml::value& v, const WorldSetup& world, bool noneAllowed) {
  const std::string name = Text(v, "step.actor");
  if (name.empty() && noneAllowed) return name;
  if (!FindActor(world, name)) {
    Fail(v, "unknown actor \"" + Quoted(name) + "\" in a combat step",
         noneAllowed ? "no [[actor]] of this name; \"\" is no actor" : "no [[actor]] of this name");
  }
  return name;
}

// A corrupt record is one event: of no actor for "source-actor", of the one actor named for
// "added-forms".
void ReadCorrupt(const toml::value& t, Step& step) {
  const toml::value& v = t.at("corrupt");
  const std::string what = Text(v, "step.corrupt");
  if (what == "source-actor") {
    step.corrupt = CorruptRecord::SourceActor;
  } else if (what == "added-forms") {
    step.corrupt = CorruptRecord::AddedForms;
  } else {
    Fail(v, "unknown corrupt record \"" + Quoted(what) + "\"", "one of: source-actor, added-forms");
  }
  // The mere presence of either key is refused, even with the value 1.
  for (const char* key : {"times", "threads"}) {
    if (t.contains(key)) Fail(t.at(key), "a corrupt record is sent once", "no times or threads");
  }
  // ReadCombat has filled step.actors by now, with one empty name when the key was left out. So a
  // missing actor, "" in a list and a list of two names all fail this test.
  const bool named = step.actors.size() == 1 && !step.actors[0].empty();
  if (step.corrupt == CorruptRecord::SourceActor && t.contains("actor")) {
    Fail(t.at("actor"), "a corrupt source actor takes the place of step.actor", "leave it out");
  }
  if (step.corrupt == CorruptRecord::AddedForms && !named) {
    Fail(v, "corrupt added forms need one step.actor to copy", "name one actor");
  }
}

void ReadCombat(const toml::value& t, const WorldSetup& world, Step& step) {
  AllowKeys(t, {"do", "delivered", "state", "actor", "times", "threads", "corrupt"},
            "a combat step");
  if (t.contains("actor")) {
    const toml::value& actor = t.at("actor");
    if (actor.is_array()) {
      const toml::array& names = Array(actor, "step.actor");
      if (names.empty()) Fail(actor, "step.actor names no actor", "empty");
      for (const toml::value& name : names) {
        step.actors.push_back(ActorName(name, world, true));
      }
    } else {
      step.actors.push_back(ActorName(actor, world, false));
    }
  } else {
    // The list is never left empty: one empty name means one event without an actor, and it makes
    // the default for times below come out as 1.
    step.actors.push_back("");
  }
  if (t.contains("state")) {
    const toml::value& state = t.at("state");
    if (state.is_string()) {
      if (state.as_string().str != "serial") {
        Fail(state, "step.state must be a number or \"serial\"", "expected a number");
      }
      step.state.serial = true;
    } else if (state.is_integer()) {
      step.state.value = Word(state, "step.state");
    } else {
      Fail(state, "step.state must be a number or \"serial\"", "expected a number");
    }
  }
  if (t.contains("threads")) {
    step.threads = Bounded(t.at("threads"), "step.threads", 1, limits::kThreads);
  }
  // Without times, a thread sends one event for each listed name: ["a", "", "b"] gives 3.
  step.times = static_cast<unsigned>(step.actors.size());
  if (t.contains("times")) {
    // The bound is on all events of the step, so it is shared out among the threads: with 4
    // threads, times may reach a quarter of kEvents. This is why threads has to be read before
    // times.
    const auto most = static_cast<std::uint32_t>(limits::kEvents / step.threads);
    step.times = Bounded(t.at("times"), "step.times (events per thread)", 1, most);
  }
  // Last, because ReadCorrupt judges the actors read above.
  if (t.contains("corrupt")) ReadCorrupt(t, step);
}

void ReadQuestStep(const toml::value& t, const WorldSetup& world, Step& step) {
  AllowKeys(t, {"do", "flags", "state", "aliases"}, "a quest step");
  // Fail does not return, and the bound on aliases below relies on that when it goes through
  // world.quest.
  if (!world.quest) Fail(t.at("do"), "a quest step needs a [quest] to change", "no [quest]");
  if (t.contains("flags")) step.questFlags = Bounded(t.at("flags"), "step.flags", 0, 0xFFFF);
  if (t.contains("state")) step.questState = Word(t.at("state"), "step.state");
  if (t.contains("aliases")) {
    // The count can be lowered and raised again, but not beyond what the quest was built with: for
    // a quest of 3 aliases, 0 and then 3 are accepted and 4 is refused.
    step.questAliases =
        Bounded(t.at("aliases"), "step.aliases (at most the quest's own)", 0, world.quest->aliases);
  }
}

}  // namespace

// Reads one step and checks it against the world, which must have been read already. Each kind has
// its own set of keys, so a key that belongs to another kind is an error and is not passed over in
// silence.
Step ReadStep(const toml::value& t, const WorldSetup& world) {
  Table(t, "each [[step]]");
  if (!t.contains("do")) Fail(t, "a [[step]] needs \"do\"", "no \"do\" here");
  const toml::value& what = t.at("do");
  const std::string name = Text(what, "step.do");
  Step step{};
  if (name == "query" || name == "load") {
    step.kind = name == "query" ? StepKind::Query : StepKind::Load;
    AllowKeys(t, {"do", "result"}, "a " + name + " step");
    if (t.contains("result")) step.result = Boolean(t.at("result"), "step.result");
  } else if (name == "magic-effect") {
    step.kind = StepKind::MagicEffect;
    AllowKeys(t, {"do", "delivered", "times"}, "a magic-effect step");
    if (t.contains("times")) {
      step.times = Bounded(t.at("times"), "step.times", 1, limits::kMagicEffectsPerStep);
    }
  } else if (name == "combat") {
    step.kind = StepKind::Combat;
    ReadCombat(t, world, step);
  } else if (name == "quest") {
    step.kind = StepKind::Quest;
    ReadQuestStep(t, world, step);
  } else if (name == "load-order") {
    step.kind = StepKind::LoadOrder;
    ReadLoadOrderStep(t, step);
  } else if (name == "unload") {
    step.kind = StepKind::Unload;
    AllowKeys(t, {"do"}, "an unload step");
  } else {
    Fail(what, "unknown step \"" + Quoted(name) + "\"",
         "one of: query, load, magic-effect, combat, quest, load-order, unload");
  }
  // Read here once for the kinds that may have it; query, load, quest and unload steps have
  // already refused the key through AllowKeys.
  if (t.contains("delivered")) step.delivered = Word(t.at("delivered"), "step.delivered");
  return step;
}

namespace {

// Whatever would stop the run part way is found here, before any step runs.
std::vector<Step> ReadSteps(const toml::value& v, const WorldSetup& world) {
  std::vector<Step> steps;
  std::uint64_t events = 0;
  std::uint64_t threads = 0;
  std::uint64_t loads = 0;
  unsigned unloadLine = 0;  // 0: no unload step yet
  LineCounter lines;
  for (const toml::value& t : Array(v, "step, [[step]],", limits::kSteps)) {
    steps.push_back(ReadStep(t, world));
    Step& step = steps.back();
    // ReadStep has made sure that "do" is there. Its line stands for the step in later messages.
    step.line = lines.LineOf(t.at("do"));
    // Tested before unloadLine is set below, so the unload step does not refuse itself, while a
    // second unload is refused like any other step after the first.
    if (unloadLine > 0) {
      Fail(t.at("do"), "a step after the unload step at line " + std::to_string(unloadLine),
           "the plugin is unloaded by then; unload must be the last step");
    }
    if (step.kind == StepKind::Unload) unloadLine = step.line;
    if (step.kind == StepKind::Load) ++loads;
    if (step.kind != StepKind::Combat) continue;
    // Each load before the step may have installed one more combat handler, and each handler
    // gets every event.
    events += std::uint64_t{step.threads} * step.times * std::max<std::uint64_t>(loads, 1);
    // Threads are not multiplied by the loads: the example above starts 2 + 2 = 4.
    threads += step.threads;
    if (events > limits::kEvents) {
      Fail(t,
           "the steps send more than " + std::to_string(limits::kEvents) + " combat events in all",
           "this step passes the bound; an event counts once for each load step before it");
    }
    if (threads > limits::kThreadsInAll) {
      Fail(t,
           "the steps start more than " + std::to_string(limits::kThreadsInAll) + " threads in all",
           "this step passes the bound");
    }
  }
  return steps;
}

Scenario ReadDocument(const toml::value& doc, const std::string& file) {
  AllowKeys(doc, {"about", "extender", "world", "actor", "quest", "step", "expect"},
            "the scenario");
  Scenario scenario;
  scenario.file = file;
  if (doc.contains("about")) scenario.about = Text(doc.at("about"), "about");
  if (doc.contains("extender")) scenario.extender = ReadExtender(doc.at("extender"));
  // Before steps and expectations, as both are checked against its actors and quest.
  scenario.world = ReadWorld(doc);
  if (doc.contains("step")) scenario.steps = ReadSteps(doc.at("step"), scenario.world);
  if (scenario.steps.empty()) {
    throw ScenarioError{0, 0, "no steps (a scenario runs its [[step]] tables, and this has none)"};
  }
  if (doc.contains("expect")) {
    scenario.expect = ReadExpectations(doc.at("expect"), scenario.world);
  }
  return scenario;
}

// "FILE:LINE:COLUMN: error: what", then the line itself, each cut short.
std::string Message(const std::string& file, std::string_view text, unsigned line, unsigned column,
                    const std::string& what) {
  std::string message = Clipped(file, limits::kFileNameBytes) + ":";
  if (line > 0) message += std::to_string(line) + ":" + std::to_string(column) + ":";
  message += " error: " + what;
  if (line > 0) message += "\n " + std::to_string(line) + " | " + ShownLine(text, line);
  return message;
}

// What toml11 still refuses after the text check has read the file: keys and tables given
// twice, told in the file's terms, not in the parser's function names.
struct ParserWords {
  const char* says;  // a part of toml11's first line
  const char* means;
};
constexpr ParserWords kParserWords[] = {
    {"already exists", "a key or table given twice"},
    {"cannot be defined", "an [[array of tables]] whose name is already a key or a table"},
};

ScenarioError ParserError(unsigned line, unsigned column, std::string_view says) {
  // Only the first line is searched, so that words further down in the parser's message cannot
  // pick the wrong row.
  says = says.substr(0, says.find('\n'));
  for (const ParserWords& words : kParserWords) {
    if (says.find(words.says) != std::string_view::npos) return {line, column, words.means};
  }
  return {line, column, "malformed TOML"};
}

}  // namespace
}  // namespace toml_read

// Returns true with scenario filled, or false with error set. scenario is assigned only after the
// whole document has been read, so a failure leaves it as it was.
bool ReadScenarioText(const std::string& file, std::string_view text, Scenario& scenario,
                      std::string& error) {
  using namespace toml_read;
  // Checked before anything goes through the text, so an oversized file costs no parsing.
  if (text.size() > limits::kFileBytes) {
    error = Clipped(file, limits::kFileNameBytes) + ": error: the file is larger than " +
            std::to_string(limits::kFileBytes) + " bytes";
    return false;
  }
  try {
    if (TextFault fault = FindTextFault(text); fault.line > 0) {
      throw ScenarioError{fault.line, fault.column, std::move(fault.what)};
    }
    std::istringstream in{std::string(text)};
    scenario = ReadDocument(toml::parse(in, file), file);
    return true;
  } catch (const ScenarioError& e) {
    error = Message(file, text, e.line, e.column, e.what);
  } catch (const toml::exception& e) {
    const ScenarioError fault = ParserError(static_cast<unsigned>(e.location().line()),
                                            static_cast<unsigned>(e.location().column()), e.what());
    error = Message(file, text, fault.line, fault.column, fault.what);
  } catch (const std::exception& e) {
    // Has to come after the toml11 handler, whose exceptions derive from std::exception too and
    // would lose their place here.
    error = Message(file, text, 0, 0, "cannot be read (" + Quoted(e.what()) + ")");
  }
  return false;
}

// The same words ReadStep accepts for "do"; a new kind of step needs its name in both.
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
    case StepKind::LoadOrder:
      return "load-order";
    case StepKind::Unload:
      return "unload";
  }
  return "?";
}

}  // namespace sim::game
