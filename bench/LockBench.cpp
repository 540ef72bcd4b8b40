// Several threads locking and unlocking one script object, as when many events name one actor.
// Each pass takes a reference and drops it; with the game's own reference the count moves
// between 1 and 2, so every pass crosses and calls the game, or stays at 2 and above, where a
// pass is one exchange each way.
#include <benchmark/benchmark.h>

#include "host/Forms.h"
#include "script/ScriptObjectLock.h"
#include "sim/script/ScriptMachine.h"

namespace {

Actor actor{};
ScriptObject* object = nullptr;

void SetUpObject(std::uint32_t heldByGame) {
  sim::TheScript().Reset();
  sim::TheScript().tuning().keepCalls = false;
  sim::TheScript().tuning().lingerInHandleRefs = false;
  object = sim::TheScript().AddObject(&actor, heldByGame);
}

void LockUnlock(benchmark::State& state, std::uint32_t heldByGame) {
  if (state.thread_index() == 0) SetUpObject(heldByGame);
  for (auto _ : state) {
    LockScriptObject(object);
    UnlockScriptObject(object);
  }
  state.SetItemsProcessed(state.iterations());
  if (state.thread_index() == 0) {
    // Counted after the last thread has passed the loop's end barrier.
    state.counters["final_count_ok"] = object->lockWord == heldByGame;
    state.counters["handle_ref_overlaps"] = sim::TheScript().Counts().handleRefOverlaps;
  }
}

}  // namespace

BENCHMARK_CAPTURE(LockUnlock, crossing, 1u)->ThreadRange(1, 8)->UseRealTime();
BENCHMARK_CAPTURE(LockUnlock, above_two, 2u)->ThreadRange(1, 8)->UseRealTime();
