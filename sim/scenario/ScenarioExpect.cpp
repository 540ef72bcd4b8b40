// Reading what a scenario expects: [expect].
#include "sim/reference/CombatReasons.h"
#include "sim/scenario/Counters.h"
#include "sim/scenario/ScenarioText.h"
#include "sim/scenario/ScenarioToml.h"

namespace sim::game::toml_read {
namespace {

// All three keys are required. The loop runs before any At, so an absent key is reported by its
// own name.
DescriptorExpectation ReadDescriptor(const TomlValue& t) {
  Table(t, "expect.descriptor");
  AllowKeys(t, {"info-version", "name", "version"}, "expect.descriptor");
  for (const char* key : {"info-version", "name", "version"}) {
    if (!t.Contains(key)) Fail(t, std::string("expect.descriptor needs \"") + key + "\"", "here");
  }
  // The braces fill DescriptorExpectation by position, so this order must follow the order of its
  // members. The first and third values both come from Word, so the compiler may not notice a
  // swap.
  return {Word(t.At("info-version"), "expect.descriptor.info-version"),
          Text(t.At("name"), "expect.descriptor.name"),
          Word(t.At("version"), "expect.descriptor.version")};
}

// The result is keyed by the actor's expanded name, and each actor must already be in `world`.
std::map<std::string, unsigned> ReadEventsOf(const TomlValue& t, const WorldSetup& world) {
  Table(t, "expect.script-events-of");
  std::map<std::string, unsigned> counts;
  for (const TomlValue& value : t.items) {
    const std::string name = ExpandedKey(value, "expect.script-events-of");
    if (!FindActor(world, name)) {
      Fail(value, "unknown actor \"" + Quoted(name) + "\" in expect.script-events-of",
           "no [[actor]] of this name");
    }
    // TableRules has already refused a key written twice the same way. This catches two keys that
    // differ in the file but expand to one name.
    if (counts.contains(name)) {
      FailKey(value, "expect.script-events-of names \"" + Quoted(name) + "\" twice", "once each");
    }
    // The map takes the expanded name, but the field in an error message keeps the key as the file
    // wrote it, so that it can be found there.
    counts[name] = Word(value, "expect.script-events-of." + Quoted(value.key));
  }
  return counts;
}

// `field` serves only the messages. A text that ParseReason does not know is answered with the
// list of known reasons.
Verdict ReadReason(const TomlValue& v, const std::string& field) {
  Verdict verdict;
  const std::string text = Text(v, field);
  if (!ParseReason(text, verdict)) {
    Fail(v, field + ": unknown reason \"" + Quoted(text) + "\"", "one of: " + KnownReasons());
  }
  return verdict;
}

// { actor = "reason" } or { actor = ["reason", ...] }, "" naming the events without an actor.
std::map<std::string, std::vector<Verdict>> ReadReasons(const TomlValue& t,
                                                        const WorldSetup& world) {
  Table(t, "expect.reasons");
  std::map<std::string, std::vector<Verdict>> reasons;
  for (const TomlValue& value : t.items) {
    const std::string name = ExpandedKey(value, "expect.reasons");
    // This must come before reasons[name] below, which creates the entry and would make every name
    // look like a repeat.
    if (reasons.contains(name)) {
      FailKey(value, "expect.reasons names \"" + Quoted(name) + "\" twice", "once each");
    }
    // The empty name stands for events without an actor, so it skips the lookup in `world`.
    if (!name.empty() && !FindActor(world, name)) {
      Fail(value, "unknown actor \"" + Quoted(name) + "\" in expect.reasons",
           "no [[actor]] of this name; \"\" for events without one");
    }
    // An empty key is shown as "" because the field name would otherwise end in a bare dot.
    const std::string field = "expect.reasons." + (value.key.empty() ? "\"\"" : Quoted(value.key));
    // The entry is made before the value is looked at, so actor = [] still leaves an entry with no
    // verdicts, unlike an actor that is not named at all.
    std::vector<Verdict>& verdicts = reasons[name];
    if (!value.IsArray()) {
      verdicts.push_back(ReadReason(value, field));
      continue;
    }
    for (const TomlValue& item : Array(value, field)) {
      const Verdict verdict = ReadReason(item, field);
      // Verdicts are compared rather than texts, so two spellings that parse to the same verdict
      // would count as a repeat too.
      for (const Verdict& known : verdicts) {
        if (known == verdict) Fail(item, field + ": a reason named twice", "each once");
      }
      verdicts.push_back(verdict);
    }
  }
  return reasons;
}

std::map<std::string, unsigned> ReadCounts(const TomlValue& t) {
  Table(t, "expect.counts");
  std::map<std::string, unsigned> counts;
  for (const TomlValue& value : t.items) {
    const std::string name = ExpandedKey(value, "expect.counts");
    if (!FindCounter(name)) {
      // The list of names is put together only for the refusal, with a comma before each name but
      // the first.
      std::string known;
      for (const Counter& counter : Counters())
        known += (known.empty() ? "" : ", ") + std::string(counter.name);
      Fail(value, "unknown counter \"" + Quoted(name) + "\" in expect.counts", "one of: " + known);
    }
    counts[name] = Word(value, "expect.counts." + Quoted(name));
  }
  return counts;
}

}  // namespace

// Each key is optional, and an absent one leaves its member of `e` as default construction made
// it. `world` must already hold its actors, since script-events-of and reasons look names up in
// it.
Expectations ReadExpectations(const TomlValue& t, const WorldSetup& world) {
  Table(t, "[expect]");
  // Keep this list in step with the reads below: a key read but not listed is refused here, and a
  // key listed but not read is silently ignored.
  AllowKeys(t,
            {"log", "console", "descriptor", "handle-calls", "sinks", "sink-calls", "script-events",
             "script-events-of", "counts", "reasons"},
            "[expect]");
  Expectations e;
  if (t.Contains("log")) e.log = Lines(t.At("log"), "expect.log");
  if (t.Contains("console")) e.console = Lines(t.At("console"), "expect.console");
  if (t.Contains("descriptor")) e.descriptor = ReadDescriptor(t.At("descriptor"));
  if (t.Contains("handle-calls")) e.handleCalls = Word(t.At("handle-calls"), "expect.handle-calls");
  if (t.Contains("sink-calls")) e.sinkCalls = Lines(t.At("sink-calls"), "expect.sink-calls");
  // Both keys inside sinks are optional too, so an empty table is accepted and changes nothing.
  if (t.Contains("sinks")) {
    const TomlValue& sinks = Table(t.At("sinks"), "expect.sinks");
    AllowKeys(sinks, {"magic-effect", "combat"}, "expect.sinks");
    if (sinks.Contains("magic-effect")) {
      e.magicEffectSinks = Lines(sinks.At("magic-effect"), "expect.sinks.magic-effect");
    }
    if (sinks.Contains("combat")) e.combatSinks = Lines(sinks.At("combat"), "expect.sinks.combat");
  }
  if (t.Contains("script-events")) {
    e.scriptEvents = Lines(t.At("script-events"), "expect.script-events");
  }
  if (t.Contains("script-events-of"))
    e.scriptEventsOf = ReadEventsOf(t.At("script-events-of"), world);
  if (t.Contains("counts")) e.counts = ReadCounts(t.At("counts"));
  if (t.Contains("reasons")) e.reasons = ReadReasons(t.At("reasons"), world);
  return e;
}

}  // namespace sim::game::toml_read
