// Reading what a scenario expects: [expect].
#include "sim/game/CombatReasons.h"
#include "sim/game/Counters.h"
#include "sim/game/ScenarioText.h"
#include "sim/game/ScenarioToml.h"

namespace sim::game::toml_read {
namespace {

// All three keys are required here, unlike the items of [expect] itself: the loop names the first
// missing one before t.at would look it up.
DescriptorExpectation ReadDescriptor(const toml::value& t) {
  Table(t, "expect.descriptor");
  AllowKeys(t, {"info-version", "name", "version"}, "expect.descriptor");
  for (const char* key : {"info-version", "name", "version"}) {
    if (!t.contains(key)) Fail(t, std::string("expect.descriptor needs \"") + key + "\"", "here");
  }
  return {Word(t.at("info-version"), "expect.descriptor.info-version"),
          Text(t.at("name"), "expect.descriptor.name"),
          Word(t.at("version"), "expect.descriptor.version")};
}

// Takes the world because each key must be the name of an actor the scenario sets up, so the
// actors have to be read before the expectations. A misspelt name is reported at its own entry. An
// empty name gets no exemption here, as it does in ReadReasons.
std::map<std::string, unsigned> ReadEventsOf(const toml::value& t, const WorldSetup& world) {
  Table(t, "expect.script-events-of");
  std::map<std::string, unsigned> counts;
  for (const auto& [name, value] : t.as_table()) {
    if (!FindActor(world, name)) {
      Fail(value, "unknown actor \"" + Quoted(name) + "\" in expect.script-events-of",
           "no [[actor]] of this name");
    }
    counts[name] = Word(value, "expect.script-events-of." + Quoted(name));
  }
  return counts;
}

// ParseReason fills the verdict through its second argument and returns false for a text it
// doesn't know. The message then lists the accepted reasons.
Verdict ReadReason(const toml::value& v, const std::string& field) {
  Verdict verdict;
  const std::string text = Text(v, field);
  if (!ParseReason(text, verdict)) {
    Fail(v, field + ": unknown reason \"" + Quoted(text) + "\"", "one of: " + KnownReasons());
  }
  return verdict;
}

// { actor = "reason" } or { actor = ["reason", ...] }, "" naming the events without an actor.
std::map<std::string, std::vector<Verdict>> ReadReasons(const toml::value& t,
                                                        const WorldSetup& world) {
  Table(t, "expect.reasons");
  std::map<std::string, std::vector<Verdict>> reasons;
  for (const auto& [name, value] : t.as_table()) {
    if (!name.empty() && !FindActor(world, name)) {
      Fail(value, "unknown actor \"" + Quoted(name) + "\" in expect.reasons",
           "no [[actor]] of this name; \"\" for events without one");
    }
    const std::string field = "expect.reasons." + (name.empty() ? "\"\"" : Quoted(name));
    // Indexing creates the entry before any reason is read, so an actor given an empty array still
    // appears in the result with an empty list, which differs from an actor the scenario leaves
    // out.
    std::vector<Verdict>& verdicts = reasons[name];
    // A single reason is stored as a list of one, so later code handles one form only.
    if (!value.is_array()) {
      verdicts.push_back(ReadReason(value, field));
      continue;
    }
    for (const toml::value& item : Array(value, field)) {
      const Verdict verdict = ReadReason(item, field);
      // Duplicates are compared as parsed verdicts, not as text, so two strings that parse to
      // equal verdicts also count as a repeat. With ["a", "b", "a"] the failure is placed at the
      // third item, not at the whole array.
      for (const Verdict& known : verdicts) {
        if (known == verdict) Fail(item, field + ": a reason named twice", "each once");
      }
      verdicts.push_back(verdict);
    }
  }
  return reasons;
}

std::map<std::string, unsigned> ReadCounts(const toml::value& t) {
  Table(t, "expect.counts");
  std::map<std::string, unsigned> counts;
  for (const auto& [name, value] : t.as_table()) {
    if (!FindCounter(name)) {
      std::string known;
      // The separator goes in front of every name but the first, so counters x and y give "x, y".
      for (const Counter& counter : Counters())
        known += (known.empty() ? "" : ", ") + std::string(counter.name);
      Fail(value, "unknown counter \"" + Quoted(name) + "\" in expect.counts", "one of: " + known);
    }
    counts[name] = Word(value, "expect.counts." + Quoted(name));
  }
  return counts;
}

}  // namespace

// A key that is absent leaves its member unset, and the item is then not checked. A key that is
// present with an empty list is still an expectation, namely that nothing was seen: log = [] asks
// for a log without lines.
Expectations ReadExpectations(const toml::value& t, const WorldSetup& world) {
  Table(t, "[expect]");
  AllowKeys(t,
            {"log", "console", "descriptor", "handle-calls", "sinks", "sink-calls", "script-events",
             "script-events-of", "counts", "reasons"},
            "[expect]");
  Expectations e;
  if (t.contains("log")) e.log = Lines(t.at("log"), "expect.log");
  if (t.contains("console")) e.console = Lines(t.at("console"), "expect.console");
  if (t.contains("descriptor")) e.descriptor = ReadDescriptor(t.at("descriptor"));
  if (t.contains("handle-calls")) e.handleCalls = Word(t.at("handle-calls"), "expect.handle-calls");
  if (t.contains("sink-calls")) e.sinkCalls = Lines(t.at("sink-calls"), "expect.sink-calls");
  if (t.contains("sinks")) {
    const toml::value& sinks = Table(t.at("sinks"), "expect.sinks");
    AllowKeys(sinks, {"magic-effect", "combat"}, "expect.sinks");
    // The two dispatchers are independent: naming one under sinks leaves the other unchecked.
    if (sinks.contains("magic-effect")) {
      e.magicEffectSinks = Lines(sinks.at("magic-effect"), "expect.sinks.magic-effect");
    }
    if (sinks.contains("combat")) e.combatSinks = Lines(sinks.at("combat"), "expect.sinks.combat");
  }
  if (t.contains("script-events")) {
    e.scriptEvents = Lines(t.at("script-events"), "expect.script-events");
  }
  if (t.contains("script-events-of"))
    e.scriptEventsOf = ReadEventsOf(t.at("script-events-of"), world);
  if (t.contains("counts")) e.counts = ReadCounts(t.at("counts"));
  if (t.contains("reasons")) e.reasons = ReadReasons(t.at("reasons"), world);
  return e;
}

}  // namespace sim::game::toml_read
