/*
 * Runs one scenario against a plugin and turns what happened into an exit status. RunScenario
 * prepares the extender, the dispatchers and the game, opens the plugin, and runs the steps in
 * order while standard output is captured. Observe then gathers the log, the descriptor and the
 * sink records into one Observed, which Report prints in full and Check compares with the
 * expectations. A step's mismatch is noted as it runs but printed only by Check, once the capture
 * is over. The running step is kept in a global so that the crash filter can name it.
 */
#include "sim/game/ScenarioRun.h"

#include <windows.h>

#include <cstdio>
#include <map>

#include "host/Events.h"
#include "sim/Dispatch.h"
#include "sim/Extender.h"
#include "sim/Places.h"
#include "sim/game/GameSetup.h"
#include "sim/game/PluginModule.h"
#include "sim/game/PluginOutput.h"

namespace sim::game {
namespace {

// Words of an event record that the plugin has no business reading.
constexpr std::uint32_t kFiller = 0xA5A5A5A5;

// The pointer refers to an element of the scenario's own step list, so the scenario must outlive
// the outcome. An empty fault means the step met its expectation or had none.
struct StepOutcome {
  const Step* step;
  std::string shown;  // "true", "3 sink calls"
  std::string fault;  // what differs from the step's expectation
};

// Filled in two stages: RunScenario adds the steps and the console lines, and Observe the rest
// once the steps are done.
struct Observed {
  std::vector<StepOutcome> steps;
  LogFile log;
  std::vector<std::string> console;
  PluginDescriptor descriptor{};
  bool descriptorGuardIntact = true;
  unsigned handleCalls = 0;
  std::vector<std::string> sinkCalls;
  std::vector<std::string> magicEffectSinks;
  std::vector<std::string> combatSinks;
};

// A crash inside the plugin would otherwise leave nothing saying where it happened: standard
// output goes to the capture file while steps run.
const Step* gRunningStep = nullptr;

// Ends the process with status 3, apart from the 0, 1 and 2 that RunScenario returns, so a caller
// can tell a crash from an unmet expectation.
LONG WINAPI ReportCrash(EXCEPTION_POINTERS* info) {
  const EXCEPTION_RECORD* record = info->ExceptionRecord;
  std::fprintf(stderr, "fake game: exception 0x%08lX at %p", record->ExceptionCode,
               record->ExceptionAddress);
  // The pointer is null before the first step and after the last. It still names the unload step
  // while the plugin is being closed, so a crash there is put down to that step.
  if (gRunningStep != nullptr) {
    std::fprintf(stderr, " during the %s step at line %u", StepName(gRunningStep->kind),
                 gRunningStep->line);
  }
  std::fprintf(stderr, "\n");
  std::fflush(stderr);
  ExitProcess(3);
}

// Keeps the low 32 bits and pads to eight digits: 31 gives "0x0000001F", ten characters and a
// terminator, which fit the buffer.
std::string Hex(std::uintptr_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(value));
  return text;
}

// Replaces sink addresses, which can change from run to run, with names that a scenario file can
// state. Numbers follow the order in which addresses are first asked for.
class SinkLabels {
 public:
  std::string Of(const void* sink) {
    // The size is taken before the insertion, so the first address becomes sink1 and the next new
    // one sink2. A known address keeps its label.
    auto [it, added] = labels_.try_emplace(sink, "sink" + std::to_string(labels_.size() + 1));
    return it->second;
  }

 private:
  std::map<const void*, std::string> labels_;
};

std::string DispatcherName(const void* dispatcher) {
  if (dispatcher == ThePlaces().magicEffectDispatcher) return "magic-effect";
  if (dispatcher == ThePlaces().combatDispatcher) return "combat";
  // A dispatcher that is neither of the two shows as its address, so a call on a wrong one stays
  // visible in the sink calls.
  return Hex(reinterpret_cast<std::uintptr_t>(dispatcher));
}

std::string BoolText(bool b) { return b ? "true" : "false"; }

StepOutcome RunStep(const Step& step, const PluginModule& plugin) {
  StepOutcome outcome{&step, {}, {}};
  // Set before the plugin is entered, so that a crash inside the call is reported with this step.
  gRunningStep = &step;
  std::size_t delivered = 0;
  switch (step.kind) {
    case StepKind::Query: {
      const bool result = plugin.Query(TheExtender().Interface(), TheExtender().Descriptor());
      outcome.shown = BoolText(result);
      if (step.result && *step.result != result) outcome.fault = "expected " + BoolText(*step.result);
      return outcome;
    }
    case StepKind::Load: {
      const bool result = plugin.Load(TheExtender().Interface());
      outcome.shown = BoolText(result);
      if (step.result && *step.result != result) outcome.fault = "expected " + BoolText(*step.result);
      return outcome;
    }
    case StepKind::MagicEffect: {
      const std::uint32_t record[4] = {kFiller, kFiller, kFiller, kFiller};
      delivered = Deliver(ThePlaces().magicEffectDispatcher, record);
      break;
    }
    case StepKind::Combat: {
      const TESCombatEvent record{nullptr, reinterpret_cast<void*>(kFiller), step.combatState};
      delivered = Deliver(ThePlaces().combatDispatcher, &record);
      break;
    }
    // Nothing is closed here: RunScenario closes the plugin after this outcome is stored.
    case StepKind::Unload:
      return outcome;
  }
  outcome.shown = std::to_string(delivered) + (delivered == 1 ? " sink call" : " sink calls");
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
  // One set of labels serves all three lists, and the call history is walked first. So sink1 is
  // the sink of the first recorded call, and the same name means the same sink in the lists of
  // those still registered.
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
}

// The descriptor's name is read only if it points at readable memory.
std::string DescriptorName(const PluginDescriptor& d) {
  if (reinterpret_cast<std::uintptr_t>(d.name) == kUnwritten) return "(unwritten)";
  MEMORY_BASIC_INFORMATION info{};
  // Free or merely reserved memory and no-access pages would fault when read, and a guard page
  // raises an exception on first touch. A name inside a module that has since been unloaded is
  // caught here too.
  if (VirtualQuery(d.name, &info, sizeof info) == 0 || info.State != MEM_COMMIT ||
      (info.Protect & (PAGE_NOACCESS | PAGE_GUARD)) != 0) {
    return "(unreadable " + Hex(reinterpret_cast<std::uintptr_t>(d.name)) + ")";
  }
  // The quotes set a real name apart from the two parenthesised texts above, and Check relies on
  // them.
  return "\"" + std::string(d.name) + "\"";
}

std::string Word(std::uint32_t value) {
  return value == kUnwritten ? "(unwritten)" : std::to_string(value);
}

std::string DescriptorText(std::uint32_t infoVersion, const std::string& name,
                           std::uint32_t version) {
  return "info version " + Word(infoVersion) + ", name " + name + ", version " + Word(version);
}

std::string DescriptorText(const PluginDescriptor& d) {
  return DescriptorText(d.infoVersion, DescriptorName(d), d.version);
}

void PrintLines(const char* title, const std::vector<std::string>& lines, int indent = 2) {
  std::printf("%s\n", title);
  // The width argument applied to an empty string prints that many spaces.
  if (lines.empty()) std::printf("%*s(none)\n", indent, "");
  for (const std::string& line : lines) std::printf("%*s%s\n", indent, "", line.c_str());
}

std::string Joined(const std::vector<std::string>& items) {
  std::string text = "[";
  for (std::size_t i = 0; i < items.size(); ++i) text += (i ? ", " : "") + items[i];
  return text + "]";
}

// Counts what was compared and what failed, printing each failure as it is found. Fault can also
// be called directly, which raises the failures but not the number checked.
class Checker {
 public:
  void Lines(const char* what, const std::optional<std::vector<std::string>>& expected,
             const std::vector<std::string>& seen) {
    if (!expected) return;
    ++checked_;
    // Equality covers order and number, so the same lines in another order are a failure.
    if (*expected == seen) return;
    Fault(std::string(what) + ":");
    PrintLines("  expected:", *expected, 4);
    PrintLines("  seen:", seen, 4);
  }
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

void Report(const Scenario& scenario, const Observed& seen) {
  std::printf("scenario %s\n", scenario.file.c_str());
  if (!scenario.about.empty()) std::printf("  %s\n", scenario.about.c_str());
  const ExtenderSettings& x = scenario.extender;
  std::printf("extender: runtime %s, editor %u, handle %s\n", Hex(x.runtimeVersion).c_str(),
              x.isEditor, Hex(x.pluginHandle).c_str());
  std::printf("steps:\n");
  for (const StepOutcome& o : seen.steps) {
    std::printf("  line %-3u %-12s %s\n", o.step->line, StepName(o.step->kind), o.shown.c_str());
  }
  PrintLines(seen.log.exists ? "Velkarn.log:" : "Velkarn.log: (no file)", seen.log.lines);
  // Two empty lists are equal as well, so a silent plugin without a log also reports "the same
  // lines".
  if (seen.console == seen.log.lines) {
    std::printf("standard output: the same lines\n");
  } else {
    PrintLines("standard output:", seen.console);
  }
  std::printf("descriptor: %s\n", DescriptorText(seen.descriptor).c_str());
  std::printf("handle function calls: %u\n", seen.handleCalls);
  std::printf("sinks: magic-effect %s, combat %s\n", Joined(seen.magicEffectSinks).c_str(),
              Joined(seen.combatSinks).c_str());
  PrintLines("sink calls:", seen.sinkCalls);
}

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
  // Faults found while reading the log count only when the scenario states an expectation for it.
  if (e.log) {
    for (const std::string& fault : seen.log.faults) check.Fault("Velkarn.log: " + fault);
  }
  check.Lines("standard output", e.console, seen.console);
  if (e.descriptor) {
    const PluginDescriptor& d = seen.descriptor;
    // The name is compared in its displayed form, so an unwritten or unreadable one can't match an
    // expected name and is never dereferenced.
    const bool same = d.infoVersion == e.descriptor->infoVersion &&
                      d.version == e.descriptor->version &&
                      DescriptorName(d) == "\"" + e.descriptor->name + "\"";
    check.Value("descriptor", same,
                DescriptorText(e.descriptor->infoVersion, "\"" + e.descriptor->name + "\"",
                               e.descriptor->version),
                DescriptorText(d));
  }
  // Checked in every run, whether or not the scenario mentions the descriptor.
  if (!seen.descriptorGuardIntact) check.Fault("descriptor: the words after it were written");
  if (e.handleCalls) {
    check.Value("handle function calls", *e.handleCalls == seen.handleCalls,
                std::to_string(*e.handleCalls), std::to_string(seen.handleCalls));
  }
  check.Lines("sinks of magic-effect", e.magicEffectSinks, seen.magicEffectSinks);
  check.Lines("sinks of combat", e.combatSinks, seen.combatSinks);
  check.Lines("sink calls", e.sinkCalls, seen.sinkCalls);
  return check.Status();
}

}  // namespace

// Returns 0 when all expectations are met, 1 when one is not, and 2 when the run can't be set up
// or a step follows an unload.
int RunScenario(const Scenario& scenario, const std::string& pluginPath) {
  TheExtender().Configure(scenario.extender);
  ResetDispatchers();
  if (std::string problem = BuildGame(scenario); !problem.empty()) {
    std::fprintf(stderr, "fake game: %s\n", problem.c_str());
    return 2;
  }
  // Done before the plugin is opened, so that a log left by an earlier run isn't read as this
  // one's.
  RemoveOldLogs();
  PluginModule plugin;
  if (std::string problem = plugin.Open(pluginPath); !problem.empty()) {
    std::fprintf(stderr, "fake game: %s\n", problem.c_str());
    return 2;
  }
  SetUnhandledExceptionFilter(ReportCrash);
  Observed seen;
  ConsoleCapture console;
  const bool capturing = console.Start();
  for (const Step& step : scenario.steps) {
    if (!plugin.IsOpen()) {
      // With the steps query, unload, load, the third ends the run here, and no report is printed.
      if (capturing) console.Stop();
      std::fprintf(stderr, "fake game: step at line %u comes after the plugin was unloaded\n",
                   step.line);
      return 2;
    }
    seen.steps.push_back(RunStep(step, plugin));
    if (step.kind == StepKind::Unload) plugin.Close();
  }
  gRunningStep = nullptr;
  // Capture must end before Report and Check print, or their text would go to the capture file. If
  // it never started, the console list stays empty.
  if (capturing) seen.console = console.Stop();
  Observe(seen);
  // The descriptor's name may point into the plugin, so it is read while the module is still open,
  // unless a step unloaded it.
  Report(scenario, seen);
  const int status = Check(scenario, seen);
  std::fflush(stdout);
  return status;
}

}  // namespace sim::game
