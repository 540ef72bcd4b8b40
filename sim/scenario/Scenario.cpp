/*
 * Reads a scenario's TOML text into a Scenario and refuses one that breaks a limit or contradicts
 * itself. ReadScenarioText parses the text, ReadDocument reads the tables in order of need, and
 * ReadStep handles one step by its "do" word. The world comes before the steps because steps are
 * checked against its actors and quest; checks spanning several steps or tables come after the
 * parts they compare. Errors travel as exceptions up to ReadScenarioText, which turns them into a
 * message with the place and the source line.
 */
#include "sim/scenario/Scenario.h"

#include <algorithm>
#include <utility>

#include "sim/scenario/ScenarioText.h"
#include "sim/scenario/ScenarioToml.h"

namespace sim::game {
namespace toml_read {
namespace {

ExtenderSettings ReadExtender(const TomlValue& t) {
  Table(t, "[extender]");
  AllowKeys(t, {"runtime", "editor", "handle"}, "[extender]");
  ExtenderSettings s;
  if (t.Contains("runtime")) s.runtimeVersion = Word(t.At("runtime"), "extender.runtime");
  if (t.Contains("editor")) {
    const TomlValue& editor = t.At("editor");
    // Takes a boolean or a number; true becomes 1 and false 0.
    s.isEditor = editor.IsBoolean() ? editor.boolean : Word(editor, "extender.editor");
  }
  if (t.Contains("handle")) s.pluginHandle = Word(t.At("handle"), "extender.handle");
  return s;
}

std::string ActorName(const TomlValue& v, const WorldSetup& world, bool noneAllowed) {
  const std::string name = Text(v, "step.actor");
  // An empty name passes at once only as an item of an array. Written alone as step.actor it goes
  // on to the lookup like any other name.
  if (name.empty() && noneAllowed) return name;
  if (!FindActor(world, name)) {
    Fail(v, "unknown actor \"" + Quoted(name) + "\" in a combat step",
         noneAllowed ? "no [[actor]] of this name; \"\" is no actor" : "no [[actor]] of this name");
  }
  return name;
}

// A corrupt record is one event: of no actor for "source-actor", of the one actor named for
// "added-forms" and "alias".
void ReadCorrupt(const TomlValue& t, const WorldSetup& world, Step& step) {
  // Runs after the actors are read, since the checks below look at step.actors.
  const TomlValue& v = t.At("corrupt");
  const std::string what = Text(v, "step.corrupt");
  if (what == "source-actor") {
    step.corrupt = CorruptRecord::SourceActor;
  } else if (what == "added-forms") {
    step.corrupt = CorruptRecord::AddedForms;
  } else if (what == "alias") {
    step.corrupt = CorruptRecord::Alias;
  } else {
    Fail(v, "unknown corrupt record \"" + Quoted(what) + "\"",
         "one of: source-actor, added-forms, alias");
  }
  // The keys themselves are refused, even with the value 1.
  for (const char* key : {"times", "threads"}) {
    if (t.Contains(key)) Fail(t.At(key), "a corrupt record is sent once", "no times or threads");
  }
  // A step without an actor key holds one empty name, so the size alone doesn't tell that an actor
  // was named.
  const bool named = step.actors.size() == 1 && !step.actors[0].empty();
  // Looks for the key and not at step.actors, which holds an empty name even when the key is left
  // out.
  if (step.corrupt == CorruptRecord::SourceActor && t.Contains("actor")) {
    Fail(t.At("actor"), "a corrupt source actor takes the place of step.actor", "leave it out");
  }
  if (step.corrupt == CorruptRecord::AddedForms && !named) {
    Fail(v, "corrupt added forms need one step.actor to copy", "name one actor");
  }
  if (step.corrupt == CorruptRecord::Alias && !named) {
    Fail(v, "a corrupt alias needs one step.actor to send the event of", "name one actor");
  }
  // The first alias is what gets replaced, so there must be at least one.
  if (step.corrupt == CorruptRecord::Alias && (!world.quest || world.quest->aliases == 0)) {
    Fail(v, "a corrupt alias needs a controller quest with an alias", "set [quest] aliases");
  }
}

void ReadCombat(const TomlValue& t, const WorldSetup& world, Step& step) {
  AllowKeys(t, {"do", "delivered", "state", "actor", "times", "threads", "corrupt"},
            "a combat step");
  if (t.Contains("actor")) {
    const TomlValue& actor = t.At("actor");
    if (actor.IsArray()) {
      const std::vector<TomlValue>& names = Array(actor, "step.actor");
      if (names.empty()) Fail(actor, "step.actor names no actor", "empty");
      for (const TomlValue& name : names) {
        step.actors.push_back(ActorName(name, world, true));
      }
    } else {
      step.actors.push_back(ActorName(actor, world, false));
    }
  } else {
    // One empty name makes the list one long, so that the step sends one event of no actor by
    // default.
    step.actors.push_back("");
  }
  // Without this key the state is 0 for all events of the step.
  if (t.Contains("state")) {
    const TomlValue& state = t.At("state");
    if (state.IsString()) {
      if (state.text != "serial") {
        Fail(state, "step.state must be a number or \"serial\"", "expected a number");
      }
      step.state.serial = true;
    } else if (state.IsInteger()) {
      step.state.value = Word(state, "step.state");
    } else {
      Fail(state, "step.state must be a number or \"serial\"", "expected a number");
    }
  }
  // Must be read before times, whose upper bound is divided by it. The lower bound of 1 keeps that
  // division from being by zero.
  if (t.Contains("threads")) {
    step.threads = Bounded(t.At("threads"), "step.threads", 1, limits::kThreads);
  }
  // By default each thread goes through the actors once: three names on two threads make 3 events
  // per thread, 6 in all. This default isn't bounded here; the running total in ReadSteps catches
  // one that is too large.
  step.times = static_cast<unsigned>(step.actors.size());
  if (t.Contains("times")) {
    // Rounded down, so threads times events per thread can't pass the limit for one step. With 3
    // threads and a limit of 100, the most would be 33 each, 99 in all.
    const auto most = static_cast<std::uint32_t>(limits::kEvents / step.threads);
    step.times = Bounded(t.At("times"), "step.times (events per thread)", 1, most);
  }
  if (t.Contains("corrupt")) ReadCorrupt(t, world, step);
}

void ReadQuestStep(const TomlValue& t, const WorldSetup& world, Step& step) {
  AllowKeys(t, {"do", "flags", "state", "aliases"}, "a quest step");
  if (!world.quest) Fail(t.At("do"), "a quest step needs a [quest] to change", "no [quest]");
  // The bound is the largest value the 16-bit field can hold.
  if (t.Contains("flags")) step.questFlags = Bounded(t.At("flags"), "step.flags", 0, 0xFFFF);
  if (t.Contains("state")) step.questState = Word(t.At("state"), "step.state");
  if (t.Contains("aliases")) {
    // The quest is built with an array of that many aliases, so a larger count would reach past
    // its end. Zero is allowed.
    step.questAliases =
        Bounded(t.At("aliases"), "step.aliases (at most the quest's own)", 0, world.quest->aliases);
  }
}

}  // namespace

Step ReadStep(const TomlValue& t, const WorldSetup& world) {
  Table(t, "each [[step]]");
  // Comes before the lookup of the key, which the choice of step kind depends on.
  if (!t.Contains("do")) Fail(t, "a [[step]] needs \"do\"", "no \"do\" here");
  const TomlValue& what = t.At("do");
  const std::string name = Text(what, "step.do");
  // Value-initialized because kind and line have no defaults of their own. The line stays 0 here
  // and is filled in by ReadSteps.
  Step step{};
  if (name == "query" || name == "load") {
    step.kind = name == "query" ? StepKind::Query : StepKind::Load;
    AllowKeys(t, {"do", "result"}, "a " + name + " step");
    if (t.Contains("result")) step.result = Boolean(t.At("result"), "step.result");
  } else if (name == "magic-effect") {
    step.kind = StepKind::MagicEffect;
    AllowKeys(t, {"do", "delivered", "times"}, "a magic-effect step");
    if (t.Contains("times")) {
      step.times = Bounded(t.At("times"), "step.times", 1, limits::kMagicEffectsPerStep);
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
  // Shared by the kinds that send events. The key lists of query, load, quest and unload steps
  // have already refused this key.
  if (t.Contains("delivered")) step.delivered = Word(t.At("delivered"), "step.delivered");
  return step;
}

namespace {

// Whatever would stop the run part way is found here, before any step runs.
std::vector<Step> ReadSteps(const TomlValue& v, const WorldSetup& world) {
  std::vector<Step> steps;
  std::uint64_t events = 0;
  std::uint64_t threads = 0;
  std::uint64_t loads = 0;
  unsigned unloadLine = 0;  // 0: no unload step yet
  for (const TomlValue& t : Array(v, "step, [[step]],", limits::kSteps)) {
    steps.push_back(ReadStep(t, world));
    Step& step = steps.back();
    step.line = t.At("do").line;
    // Tested before this step's own unload is noted, so the first unload passes and a second one
    // is refused like any other late step.
    if (unloadLine > 0) {
      Fail(t.At("do"), "a step after the unload step at line " + std::to_string(unloadLine),
           "the plugin is unloaded by then; unload must be the last step");
    }
    // The line doubles as the flag; lines of a parsed document count from 1, so 0 is free to mean
    // none.
    if (step.kind == StepKind::Unload) unloadLine = step.line;
    if (step.kind == StepKind::Load) ++loads;
    // The bounds below concern combat alone; other kinds just add to the counts above.
    if (step.kind != StepKind::Combat) continue;
    // Each load before the step may have installed one more combat handler, and each handler
    // gets every event.
    events += std::uint64_t{step.threads} * step.times * std::max<std::uint64_t>(loads, 1);
    // Not multiplied by the loads: a thread delivers to all handlers itself. For example, two
    // loads and then a step of 2 threads with 5 events each add 20 to events but 2 to threads.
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

// Counts each event once however many loads precede it, unlike the total in ReadSteps. A corrupt
// record counts as 1, as it has one actor entry and may not set times or threads. The products are
// widened to 64 bits before multiplying, so they can't wrap.
std::uint64_t CombatEvents(const std::vector<Step>& steps) {
  std::uint64_t events = 0;
  for (const Step& step : steps) {
    if (step.kind == StepKind::Combat) events += std::uint64_t{step.threads} * step.times;
  }
  return events;
}

// Each raise needs an event to raise in, and the construction it stands for is the one of the
// runtime whose image the fake game plays.
void CheckRaises(const TomlValue& doc, const Scenario& scenario) {
  // Zero is the default, so this return also covers a document without the key, which the lookup
  // below would not find.
  if (scenario.world.fixedStringRaises == 0) return;
  const TomlValue& v = doc.At("world").At("fixed-string-raises");
  if (scenario.extender.runtimeVersion != kRuntime_1_9_32_0) {
    Fail(v, "world.fixed-string-raises: only runtime 1.9.32.0 has the construction that raises",
         "extender.runtime names another runtime");
  }
  const std::uint64_t events = CombatEvents(scenario.steps);
  // Equality is allowed: one step of 2 threads with 3 events each permits 6 raises and refuses 7.
  if (scenario.world.fixedStringRaises > events) {
    Fail(v,
         "world.fixed-string-raises: more raises than the " + std::to_string(events) +
             " combat events of the steps",
         "at most one for each combat event");
  }
}

Scenario ReadDocument(const TomlValue& doc, const std::string& file) {
  AllowKeys(doc, {"about", "extender", "world", "actor", "quest", "step", "expect"},
            "the scenario");
  Scenario scenario;
  scenario.file = file;
  if (doc.Contains("about")) scenario.about = Text(doc.At("about"), "about");
  if (doc.Contains("extender")) scenario.extender = ReadExtender(doc.At("extender"));
  // Needed before the steps and expectations, which are both read against it.
  scenario.world = ReadWorld(doc);
  if (doc.Contains("step")) scenario.steps = ReadSteps(doc.At("step"), scenario.world);
  if (scenario.steps.empty()) {
    throw ScenarioError{0, 0, "no steps (a scenario runs its [[step]] tables, and this has none)"};
  }
  // Compares the extender's runtime, the world's raises and the steps, so all three must be read
  // by now.
  CheckRaises(doc, scenario);
  if (doc.Contains("expect")) {
    scenario.expect = ReadExpectations(doc.At("expect"), scenario.world);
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

}  // namespace
}  // namespace toml_read

bool ReadScenarioText(const std::string& file, std::string_view text, Scenario& scenario,
                      std::string& error) {
  using namespace toml_read;
  // Checked before parsing, so an oversized text costs no parsing work.
  if (text.size() > limits::kFileBytes) {
    error = Clipped(file, limits::kFileNameBytes) + ": error: the file is larger than " +
            std::to_string(limits::kFileBytes) + " bytes";
    return false;
  }
  try {
    TomlValue doc;
    if (TextFault fault = ReadToml(text, doc); fault.line > 0) {
      throw ScenarioError{fault.line, fault.column, std::move(fault.what)};
    }
    // Assigned after the whole document has been read and checked; an error on the way leaves the
    // caller's scenario as it was.
    scenario = ReadDocument(doc, file);
    return true;
  } catch (const ScenarioError& e) {
    // An error carries either a byte offset into the text, turned into a column here, or a column
    // already worked out.
    const unsigned column = e.offset != std::string::npos ? ColumnAt(text, e.offset) : e.column;
    error = Message(file, text, e.line, column, e.what);
  } catch (const std::exception& e) {
    // Other library failures, such as running out of memory, have no place in the file, hence the
    // zeros.
    error = Message(file, text, 0, 0, "cannot be read (" + Quoted(e.what()) + ")");
  }
  return false;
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
    case StepKind::LoadOrder:
      return "load-order";
    case StepKind::Unload:
      return "unload";
  }
  // Reached only by a value outside the enumerators, as each of them returns above.
  return "?";
}

}  // namespace sim::game
