// The run told to a person: what the plugin did, then each expectation it did not meet.
#include <windows.h>

#include <cstdio>
#include <map>

#include "sim/report/Observed.h"
#include "sim/scenario/Counters.h"
#include "sim/text/HexText.h"
#include "sim/text/ShownText.h"

namespace sim::game {
namespace {

// Longer lists are cut short in the report; the checks still see every item kept.
constexpr std::size_t kEventsShown = 20;

// The descriptor's name is read only if it points at readable memory.
std::string DescriptorName(const DescriptorWords& d) {
  // The unwritten mark is tested before the address is queried, so a name word the plugin left
  // alone is told apart from one it filled with a bad address.
  if (reinterpret_cast<std::uintptr_t>(d.name) == kUnwritten) return "(unwritten)";
  MEMORY_BASIC_INFORMATION info{};
  // VirtualQuery returns 0 for an address it cannot describe. A null or freed address comes back
  // as memory that is not committed. A guard page counts as unreadable too, because reading it
  // would raise an exception here in the report.
  if (VirtualQuery(d.name, &info, sizeof info) == 0 || info.State != MEM_COMMIT ||
      (info.Protect & (PAGE_NOACCESS | PAGE_GUARD)) != 0) {
    return "(unreadable " + Hex(reinterpret_cast<std::uintptr_t>(d.name)) + ")";
  }
  // The quotes set a real name apart from the two bracketed answers above; Check relies on that
  // when it compares names.
  return "\"" + Shown(d.name) + "\"";
}

std::string Word(std::uint32_t value) {
  return value == kUnwritten ? "(unwritten)" : std::to_string(value);
}

// Takes the name already put into words, so that Check can pass the expected values through the
// same wording as the seen ones and the two texts differ only where the values do.
std::string DescriptorText(std::uint32_t infoVersion, const std::string& name,
                           std::uint32_t version) {
  return "info version " + Word(infoVersion) + ", name " + name + ", version " + Word(version);
}

std::string DescriptorText(const DescriptorWords& d) {
  return DescriptorText(d.infoVersion, DescriptorName(d), d.version);
}

// An empty list prints "(none)", so a title never stands alone. The width given to %*s with an
// empty string yields `indent` spaces.
void PrintLines(const char* title, const std::vector<std::string>& lines, int indent = 2) {
  std::printf("%s\n", title);
  if (lines.empty()) std::printf("%*s(none)\n", indent, "");
  for (const std::string& line : lines)
    std::printf("%*s%s\n", indent, "", ShownAsWritten(line).c_str());
}

// Two items "a" and "b" give "[a, b]", and an empty list gives "[]".
std::string Joined(const std::vector<std::string>& items) {
  std::string text = "[";
  for (std::size_t i = 0; i < items.size(); ++i) text += (i ? ", " : "") + items[i];
  return text + "]";
}

// Covers the kept events alone, so it equals the whole queue only while notKept is 0;
// CheckEventTexts tests that first.
std::vector<std::string> EventTexts(const Observed& seen) {
  std::vector<std::string> texts;
  for (const EventReading& event : seen.events.kept) texts.push_back(event.text);
  return texts;
}

// Each actor of the scenario starts at 0, so one that caused no event still has an entry. Check
// looks names up with at() and needs that entry.
std::map<std::string, std::uint64_t> EventsByActor(const Scenario& scenario, const Observed& seen) {
  std::map<std::string, std::uint64_t> byActor;
  for (const ActorSetup& actor : scenario.world.actors) byActor[actor.name] = 0;
  for (const auto& [actor, count] : seen.events.byActor) {
    // Events of an actor the scenario gave no name are left out here, so the sum over the map can
    // be less than the number queued.
    if (const std::string* name = seen.game.NameOf(actor)) byActor[*name] += count;
  }
  return byActor;
}

// Failures are printed as they are found and counted; Status turns the count into the result, so
// it has to be called last. Fault raises only the failure count, so checks that report through it
// alone do not appear in the number of expectations checked.
class Checker {
 public:
  // No expected list means the scenario says nothing about it, and nothing is counted. An empty
  // list is an expectation like any other: that nothing was seen. Order and duplicates matter, as
  // the lists are compared item by item.
  void Lines(const char* what, const std::optional<std::vector<std::string>>& expected,
             const std::vector<std::string>& seen) {
    if (!expected) return;
    ++checked_;
    if (*expected == seen) return;
    Fault(std::string(what) + ":");
    PrintLines("  expected:", *expected, 4);
    PrintLines("  seen:", seen, 4);
  }
  // The caller does the comparing, since the values differ in type; the two texts serve the
  // message only.
  void Value(const std::string& what, bool same, const std::string& expected,
             const std::string& seen) {
    ++checked_;
    if (!same) Fault(what + ": expected " + expected + ", seen " + seen);
  }
  void Fault(const std::string& text) {
    ++failed_;
    std::printf("NOT MET %s\n", text.c_str());
  }
  int Status() const {
    if (failed_ == 0) std::printf("expectations: %u checked, all met\n", checked_);
    return failed_ == 0 ? 0 : 1;
  }

 private:
  unsigned checked_ = 0;
  unsigned failed_ = 0;
};

std::string BalancesText(const ScriptBalances& b) {
  // The text fits whole: its fixed words take 111 characters, three 64-bit values at most 20 each
  // and five 32-bit ones at most 10 each, 221 in all with room for the closing zero.
  char text[256];
  std::snprintf(text, sizeof text,
                "class references %lld, classes %u, objects %u, lock references %llu, busy %u, "
                "handle references %lld, handle mismatches %u, errors %u",
                static_cast<long long>(b.classReferences), b.liveClasses, b.liveObjects,
                static_cast<unsigned long long>(b.lockReferences), b.busyObjects,
                static_cast<long long>(b.handleReferences), b.handleMismatches, b.errors);
  return text;
}

// Every queued event must be one the plugin may send (EventRecord.h).
void CheckEventsSound(const Observed& seen, Checker& check) {
  for (const std::string& fault : seen.events.faultsKept) check.Fault(fault);
  // Faults beyond those kept are summed up in one line: with 12 found and 10 kept, it reports 2
  // more. The comparison also keeps the unsigned subtraction from wrapping.
  if (seen.events.faults > seen.events.faultsKept.size()) {
    check.Fault(
        "script events: " + std::to_string(seen.events.faults - seen.events.faultsKept.size()) +
        " more such faults");
  }
}

void CheckEventTexts(const Expectations& e, const Observed& seen, Checker& check) {
  if (!e.scriptEvents) return;
  // Only a complete list can be compared item by item. Once events were dropped, the expectation
  // is reported as not met, even if the kept ones agree, rather than judged on part of the queue.
  if (seen.events.notKept == 0) {
    check.Lines("script events", e.scriptEvents, EventTexts(seen));
    return;
  }
  check.Fault("script events: " + std::to_string(seen.events.queued) +
              " queued, too many to compare one by one (only the first " +
              std::to_string(kKeptPerStep) + " of each step are kept); count them with " +
              "script-events-of or counts");
}

// The scenario's allowance less what is left of it: 3 asked for and 1 left means 2 constructions
// raised.
std::uint64_t Raised(const Scenario& scenario, const Observed& seen) {
  return scenario.world.fixedStringRaises - seen.raisesLeft;
}

// Each construction made to raise was caught by the game's dispatcher after its unwind passed
// the plugin's registration, and the name was built once after the raises, if anything was sent.
void CheckGameExceptions(const Scenario& scenario, const Observed& seen, Checker& check) {
  if (scenario.world.fixedStringRaises == 0) return;
  const std::uint64_t raised = Raised(scenario, seen);
  const EventRecord& events = seen.events;
  check.Value("game exceptions caught by the dispatcher", events.gameExceptions == raised,
              std::to_string(raised), std::to_string(events.gameExceptions));
  check.Value("game exceptions unwound through a registration of the plugin",
              events.throughPlugin == events.gameExceptions, std::to_string(events.gameExceptions),
              std::to_string(events.throughPlugin));
  // With 2 raises and at least one event queued, 3 constructions are due; with nothing queued,
  // only the 2 that raised.
  const std::uint64_t built = raised + (events.queued > 0 ? 1 : 0);
  check.Value("event name constructions (those that raised, then one that built it)",
              seen.counts.constructFixedString == built, std::to_string(built),
              std::to_string(seen.counts.constructFixedString));
}

void ReportHeader(const Scenario& scenario) {
  std::printf("scenario %s\n", ShownAsWritten(scenario.file).c_str());
  if (!scenario.about.empty()) std::printf("  %s\n", ShownAsWritten(scenario.about).c_str());
  const ExtenderSettings& x = scenario.extender;
  std::printf("extender: runtime %s, editor %u, handle %s\n", Hex(x.runtimeVersion).c_str(),
              x.isEditor, Hex(x.pluginHandle).c_str());
}

void ReportStep(const StepOutcome& o) {
  std::printf("  line %-3u %-12s %s\n", o.step->line, StepName(o.step->kind), o.shown.c_str());
}

void ReportPluginOutput(const Observed& seen) {
  PrintLines(seen.log.exists ? "Velkarn.log:" : "Velkarn.log: (no file)", seen.log.lines);
  // When the two outputs match, the lines are not printed twice; two empty lists count as
  // matching.
  if (seen.console == seen.log.lines) {
    std::printf("standard output: the same lines\n");
  } else {
    PrintLines("standard output:", seen.console);
  }
}

}  // namespace

void ReportRunSoFar(const Scenario& scenario, const Observed& seen, const Step* running) {
  ReportHeader(scenario);
  std::printf("steps, up to the crash:\n");
  for (const StepOutcome& o : seen.steps) ReportStep(o);
  // The step that crashed has no outcome among the finished ones, so one is made up for it here to
  // print it in the same form.
  if (running) ReportStep(StepOutcome{running, "(crashed)", {}});
  ReportPluginOutput(seen);
}

// Tells what was seen without consulting the scenario's expectations; judging them is left to
// Check.
void Report(const Scenario& scenario, const Observed& seen) {
  ReportHeader(scenario);
  std::printf("steps:\n");
  for (const StepOutcome& o : seen.steps) {
    ReportStep(o);
    // Reasons are tied to their step by its line number in the scenario.
    for (const std::string& line : ReasonLines(seen.reasons, o.step->line))
      std::printf("    %s\n", line.c_str());
  }
  ReportPluginOutput(seen);
  std::printf("descriptor: %s\n", DescriptorText(seen.descriptor).c_str());
  std::printf("handle function calls: %u\n", seen.handleCalls);
  std::printf("sinks: magic-effect %s, combat %s\n", Joined(seen.magicEffectSinks).c_str(),
              Joined(seen.combatSinks).c_str());
  PrintLines("sink calls:", seen.sinkCalls);
  const EventRecord& events = seen.events;
  std::printf(
      "script events queued: %llu%s\n", static_cast<unsigned long long>(events.queued),
      events.queued == 0 ? "" : "  (event to target (actor's script object, combat state))");
  if (events.notKept > 0) {
    std::printf(
        "  each counted and checked; kept in detail only the first %zu of each step, %zu in "
        "all: %llu not kept\n",
        kKeptPerStep, kKept, static_cast<unsigned long long>(events.notKept));
  }
  for (std::size_t i = 0; i < events.kept.size() && i < kEventsShown; ++i) {
    std::printf("  %s\n", ShownAsWritten(events.kept[i].text).c_str());
  }
  // Counted from the queued total, not the kept list: 50 queued gives "30 more". The numbers by
  // actor that follow are full counts, with nothing taken off for the events listed above.
  if (events.queued > kEventsShown) {
    std::printf("  ... and %llu more; by actor:",
                static_cast<unsigned long long>(events.queued - kEventsShown));
    for (const auto& [name, count] : EventsByActor(scenario, seen)) {
      std::printf(" %s %llu", Shown(name).c_str(), static_cast<unsigned long long>(count));
    }
    std::printf("\n");
  }
  if (scenario.world.fixedStringRaises > 0) {
    std::printf(
        "game exceptions: %llu raised by the construction of a FixedString, %llu caught "
        "by the dispatcher, %llu of them unwound through a registration of the plugin\n",
        static_cast<unsigned long long>(Raised(scenario, seen)),
        static_cast<unsigned long long>(seen.events.gameExceptions),
        static_cast<unsigned long long>(seen.events.throughPlugin));
  }
  // The figures are printed only when they differ, one set under the other so that the changed one
  // stands out.
  if (seen.balancesAfter == seen.balancesBefore) {
    std::printf("script machine: balances back as at the start\n");
  } else {
    std::printf("script machine: at the start %s\n", BalancesText(seen.balancesBefore).c_str());
    std::printf("                at the end   %s\n", BalancesText(seen.balancesAfter).c_str());
  }
  for (const std::string& error : seen.machineErrors) {
    std::printf("script machine error: %s\n", error.c_str());
  }
}

// Nothing returns early, so one run prints every failure. Most checks apply only where the
// scenario states an expectation; the descriptor guard, the soundness of events, the agreement
// with the reference, the balances and the machine's errors are checked regardless.
int Check(const Scenario& scenario, const Observed& seen) {
  Checker check;
  for (const StepOutcome& o : seen.steps) {
    if (!o.fault.empty()) {
      check.Fault("step at line " + std::to_string(o.step->line) + " (" + StepName(o.step->kind) +
                  "): " + o.fault + ", seen " + o.shown);
    }
  }
  const Expectations& e = scenario.expect;
  check.Lines("Velkarn.log", e.log, seen.log.lines);
  // Faults of the log itself count only in a scenario that states what the log should hold.
  if (e.log) {
    for (const std::string& fault : seen.log.faults) check.Fault("Velkarn.log: " + fault);
  }
  check.Lines("standard output", e.console, seen.console);
  if (e.descriptor) {
    const DescriptorWords& d = seen.descriptor;
    // Names are compared in their quoted form, so an unwritten or unreadable name cannot match,
    // even if the expected name were spelled "(unwritten)".
    const bool same = d.infoVersion == e.descriptor->infoVersion &&
                      d.version == e.descriptor->version &&
                      DescriptorName(d) == "\"" + Shown(e.descriptor->name) + "\"";
    check.Value("descriptor", same,
                DescriptorText(e.descriptor->infoVersion, "\"" + Shown(e.descriptor->name) + "\"",
                               e.descriptor->version),
                DescriptorText(d));
  }
  if (!seen.descriptorGuardIntact) check.Fault("descriptor: the words after it were written");
  // The test is whether a number was given, not its value: an expected 0 is checked as well.
  if (e.handleCalls) {
    check.Value("handle function calls", *e.handleCalls == seen.handleCalls,
                std::to_string(*e.handleCalls), std::to_string(seen.handleCalls));
  }
  check.Lines("sinks of magic-effect", e.magicEffectSinks, seen.magicEffectSinks);
  check.Lines("sinks of combat", e.combatSinks, seen.combatSinks);
  check.Lines("sink calls", e.sinkCalls, seen.sinkCalls);
  CheckEventTexts(e, seen, check);
  const std::map<std::string, std::uint64_t> byActor = EventsByActor(scenario, seen);
  for (const auto& [name, expected] : e.scriptEventsOf) {
    // at() throws for a name missing from the map, so the expectation must name an actor of the
    // scenario; one without events compares as 0.
    const std::uint64_t count = byActor.at(name);
    check.Value("script events of " + Shown(name), count == expected, std::to_string(expected),
                std::to_string(count));
  }
  for (const auto& [name, expected] : e.counts) {
    // The name must be one FindCounter knows, as its result is used directly. The reader gets both
    // sets of counts, so a counter can draw on the script machine or the world.
    const std::uint64_t count = FindCounter(name)->read(seen.counts, seen.world);
    check.Value("calls " + name, count == expected, std::to_string(expected),
                std::to_string(count));
  }
  CheckEventsSound(seen, check);
  CheckGameExceptions(scenario, seen, check);
  for (const std::string& fault : Disagreements(seen.reasons)) check.Fault(fault);
  // An empty actor name stands for the events that had no actor. Both sides are compared as text,
  // so ReasonsOf and ReasonsText must word the same reasons alike.
  for (const auto& [actor, expected] : e.reasons) {
    const std::string reasons = ReasonsOf(seen.reasons, actor);
    check.Value(
        "reasons of " + (actor.empty() ? std::string("events without an actor") : Shown(actor)),
        reasons == ReasonsText(expected), ReasonsText(expected), reasons);
  }
  // Measured against the start, not zero, because building the game may already hold references. A
  // reference kept too long or released once too often both show. This check always runs, so a
  // passing scenario reports at least 1 expectation checked.
  check.Value("script machine balances", seen.balancesAfter == seen.balancesBefore,
              "as at the start (" + BalancesText(seen.balancesBefore) + ")",
              BalancesText(seen.balancesAfter));
  for (const std::string& error : seen.machineErrors) check.Fault("script machine: " + error);
  return check.Status();
}

}  // namespace sim::game
