/*
 * Runs one scenario through to its exit status: it builds the simulated game, starts the
 * recorders, loads the plugin, carries out the steps in order and compares what was observed with
 * the expectations. RunStep turns a step into an outcome with a shown text and, on a mismatch, a
 * fault. Observe then gathers what the extender, dispatchers, script machine and checkers recorded
 * meanwhile. gRun points at the run's locals, so that the crash callback can report the steps
 * finished so far.
 */
#include "sim/process/ScenarioRun.h"

#include <windows.h>

#include <cstdio>
#include <map>

#include "sim/dispatch/Dispatch.h"
#include "sim/extender/Extender.h"
#include "sim/process/CombatSteps.h"
#include "sim/process/CrashReport.h"
#include "sim/process/PluginModule.h"
#include "sim/recording/CombatCheck.h"
#include "sim/recording/EventRecord.h"
#include "sim/recording/PluginOutput.h"
#include "sim/report/Observed.h"
#include "sim/runtime/Places.h"
#include "sim/scenario/GameSetup.h"
#include "sim/text/HexText.h"

namespace sim::game {
namespace {

// Words of an event record that the plugin has no business reading.
constexpr std::uint32_t kFiller = 0xA5A5A5A5;

class SinkLabels {
 public:
  std::string Of(const void* sink) {
    // The label is built from the size before insertion, so the first sink gets sink1. For a known
    // sink try_emplace keeps the stored label and the new text is dropped.
    auto [it, added] = labels_.try_emplace(sink, "sink" + std::to_string(labels_.size() + 1));
    return it->second;
  }

 private:
  std::map<const void*, std::string> labels_;
};

// A dispatcher that is neither of the two known ones is shown by its address.
std::string DispatcherName(const void* dispatcher) {
  if (dispatcher == ThePlaces().magicEffectDispatcher) return "magic-effect";
  if (dispatcher == ThePlaces().combatDispatcher) return "combat";
  return Hex(reinterpret_cast<std::uintptr_t>(dispatcher));
}

std::string BoolText(bool b) { return b ? "true" : "false"; }

std::string Plural(std::uint64_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// Returns the sink calls summed over all the events: 3 events that each reach 2 sinks give 6.
std::uint64_t DeliverMagicEffects(const Step& step) {
  const std::uint32_t record[4] = {kFiller, kFiller, kFiller, kFiller};
  std::uint64_t delivered = 0;
  for (unsigned i = 0; i < step.times; ++i) {
    delivered += Deliver(ThePlaces().magicEffectDispatcher, record);
  }
  return delivered;
}

// Only the two event kinds reach the code after the switch, which words and checks the sink calls;
// the other kinds return from inside it.
StepOutcome RunStep(const Step& step, const PluginModule& plugin, Game& game) {
  StepOutcome outcome{&step, {}, {}};
  NowDoingStep(StepName(step.kind), step.line);
  StartStepEvents();
  std::uint64_t delivered = 0;
  switch (step.kind) {
    case StepKind::Query: {
      const bool result = plugin.Query(TheExtender().Interface(), TheExtender().Descriptor());
      outcome.shown = BoolText(result);
      // An unset step.result accepts either answer.
      if (step.result && *step.result != result)
        outcome.fault = "expected " + BoolText(*step.result);
      return outcome;
    }
    case StepKind::Load: {
      const bool result = plugin.Load(TheExtender().Interface());
      outcome.shown = BoolText(result);
      if (step.result && *step.result != result)
        outcome.fault = "expected " + BoolText(*step.result);
      return outcome;
    }
    case StepKind::MagicEffect:
      delivered = DeliverMagicEffects(step);
      // The reference is told of the set-up only when a sink was reached; otherwise it could
      // predict a handler that the plugin had no chance to install.
      if (delivered > 0) SetupSinkCalled();
      break;
    case StepKind::Combat:
      StartCombatStep(step.line);
      delivered = DeliverCombat(step, game);
      break;
    case StepKind::Quest:
      ChangeQuest(step, game);
      {
        const World::QuestWords quest = World::QuestWordsOf(game.quest);
        outcome.shown = "flags " + Hex(quest.flags) + ", state " + Hex(quest.state) + ", " +
                        Plural(quest.aliasCount, "alias", "aliases");
      }
      return outcome;
    case StepKind::LoadOrder:
      ChangeLoadOrder(step);
      outcome.shown = Plural(step.loadOrder.size(), "node", "nodes");
      return outcome;
    // The plugin is const here, so RunScenario closes it once this outcome is stored.
    case StepKind::Unload:
      return outcome;
  }
  outcome.shown = Plural(delivered, "sink call", "sink calls");
  // A combat step with 2 threads and times 50 adds "for 100 events from 2 threads"; a single event
  // on one thread adds neither part.
  const unsigned events = step.threads * step.times;
  if (events > 1) outcome.shown += " for " + Plural(events, "event", "events");
  if (step.threads > 1) outcome.shown += " from " + std::to_string(step.threads) + " threads";
  if (step.delivered && *step.delivered != delivered) {
    outcome.fault = "expected " + std::to_string(*step.delivered);
  }
  return outcome;
}

void Observe(Observed& seen) {
  seen.log = ReadLog("Velkarn.log");
  const Extender& extender = TheExtender();
  seen.descriptor = extender.DescriptorSeen();
  seen.descriptorGuardIntact = extender.GuardIntact();
  seen.handleCalls = extender.HandleCalls();
  // The add and remove calls are labelled first, so the numbers follow their order; the sink lists
  // below reuse the same labels.
  SinkLabels labels;
  for (const SinkCall& call : SinkCalls()) {
    seen.sinkCalls.push_back(std::string(call.kind == SinkCallKind::Add ? "add " : "remove ") +
                             DispatcherName(call.dispatcher) + " " + labels.Of(call.sink));
  }
  for (const void* sink : SinksOf(ThePlaces().magicEffectDispatcher)) {
    seen.magicEffectSinks.push_back(labels.Of(sink));
  }
  for (const void* sink : SinksOf(ThePlaces().combatDispatcher)) {
    seen.combatSinks.push_back(labels.Of(sink));
  }
  const Script& script = TheScript();
  seen.balancesAfter = script.Balances();
  seen.machineErrors = script.Errors();
  seen.raisesLeft = TheScript().faults().constructionRaises;
  seen.counts = script.Counts();
  seen.world = TheWorld().seen;
  seen.events = RecordedEvents();
  seen.reasons = RecordedCombatChecks();
}

// The run in progress, for its report after a crash. A crash can come while any lock of the
// simulated host is held, so that report takes none: the steps done, and the plugin's output.
struct RunInProgress {
  const Scenario* scenario = nullptr;
  Observed* seen = nullptr;
  ConsoleCapture* console = nullptr;
  const Step* running = nullptr;
};
RunInProgress gRun;

void TellRunSoFar() {
  if (!gRun.seen) return;
  Observed& seen = *gRun.seen;
  if (gRun.console) seen.console = gRun.console->Stop();
  // Cleared so that a second call does not stop the capture again.
  gRun.console = nullptr;
  seen.log = ReadLog("Velkarn.log");
  ReportRunSoFar(*gRun.scenario, seen, gRun.running);
}

}  // namespace

int RunScenario(const Scenario& scenario, const std::string& pluginPath) {
  NowDoing("building the game");
  TheExtender().Configure(scenario.extender);
  ResetDispatchers();
  Observed seen;
  if (std::string problem = BuildGame(scenario, seen.game); !problem.empty()) {
    std::fprintf(stderr, "fake game: %s\n", problem.c_str());
    return 2;
  }
  // Taken before the DLL is loaded, so that a difference from balancesAfter includes what its
  // start-up code did.
  seen.balancesBefore = TheScript().Balances();
  // Counts and balances of every call; the events' detail only as EventRecord.h keeps it.
  TheWorld().seenKept = 0;
  // Both recorders keep the address of seen.game, so seen must stay in place until the run ends.
  // They start before the DLL is loaded, because its start-up code can already call into the game.
  StartRecordingEvents(seen.game);
  StartCombatChecks(seen.game);
  RemoveOldLogs();
  NowDoing("loading the plugin");
  PluginModule plugin;
  if (std::string problem = plugin.Open(pluginPath); !problem.empty()) {
    std::fprintf(stderr, "fake game: %s\n", problem.c_str());
    return 2;
  }
  WatchPluginModule(plugin.Handle());
  ConsoleCapture console;
  const bool capturing = console.Start();
  // The console is null when capturing did not start, so the crash callback does not stop it.
  gRun = {&scenario, &seen, capturing ? &console : nullptr, nullptr};
  SetRunSoFar(TellRunSoFar);
  // The reader takes no step after an unload step.
  for (const Step& step : scenario.steps) {
    gRun.running = &step;
    seen.steps.push_back(RunStep(step, plugin, seen.game));
    // Cleared once the outcome is stored, so that the crash callback is not handed a finished step
    // as the running one.
    gRun.running = nullptr;
    if (step.kind == StepKind::Unload) plugin.Close();
  }
  // The callback goes before the normal report, which stops the console itself; gRun also points
  // at locals that end with this function.
  SetRunSoFar(nullptr);
  NowDoing("reporting the run");
  if (capturing) seen.console = console.Stop();
  Observe(seen);
  Report(scenario, seen);
  const int status = Check(scenario, seen);
  std::fflush(stdout);
  return status;
}

}  // namespace sim::game
