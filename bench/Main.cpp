// Time per combat event for each way the handler ends, beside a sink that does nothing on the
// same dispatcher.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

#include "bench/CombatGame.h"

namespace {

// The game is built before the timed loop. Ids still to be resolved are filled in by the first
// delivery, and the later ones read the cached values.
void CombatEvent(benchmark::State& state, CombatPath path) {
  const TESCombatEvent event = BuildCombatGame(path);
  for (auto _ : state) DeliverCombat(event);
  state.SetItemsProcessed(state.iterations());
}

void EmptySink(benchmark::State& state) {
  const TESCombatEvent event = BuildEmptySinkGame();
  for (auto _ : state) DeliverCombat(event);
  state.SetItemsProcessed(state.iterations());
}

// Adds each path's time as a multiple of the empty sink's.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    // Keyed by name, so when a benchmark is repeated the last repetition's time stays.
    for (const Run& run : runs) times_[run.benchmark_name()] = run.GetAdjustedCPUTime();
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    const double empty = times_["empty_sink"];
    // Indexing the map gives 0 for a name that did not run. If a filter leaves out the empty sink,
    // no table is printed; a path left out shows as 0.00. A path at 30 ns beside an empty sink at
    // 10 ns prints 3.00.
    if (empty <= 0) return;
    std::printf("\ntime per event as a multiple of the empty sink's (%.1f ns):\n", empty);
    for (CombatPath path : kAllPaths) {
      const std::string name = std::string("combat/") + PathName(path);
      std::printf("  %-28s %6.2f\n", PathName(path), times_[name] / empty);
    }
  }

 private:
  std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
  for (CombatPath path : kAllPaths) {
    // Finalize looks the times up under this same "combat/" name, so the two must change together.
    benchmark::RegisterBenchmark((std::string("combat/") + PathName(path)).c_str(), CombatEvent,
                                 path);
  }
  benchmark::RegisterBenchmark("empty_sink", EmptySink);
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
