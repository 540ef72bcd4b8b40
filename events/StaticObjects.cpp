#include "events/StaticObjects.h"

#include <windows.h>

#include "host/ExceptionChain.h"
#include "host/RuntimeBinding.h"

MagicEffectApplyEventHandler& TheSetupSink() {
  static MagicEffectApplyEventHandler sink;
  return sink;
}

CombatEventHandler& TheCombatHandler() {
  static CombatEventHandler handler;
  return handler;
}

FixedString gEventName;
std::uint32_t gEventNameState = event_name::kNotBuilt;

namespace {

using event_name::kBuilding;
using event_name::kBuilt;
using event_name::kNotBuilt;

std::atomic_ref<std::uint32_t> StateWord() {
  return std::atomic_ref<std::uint32_t>(gEventNameState);
}

// A registration for the time of the game's construction. Its handler lets every exception go
// on; when the game unwinds past it, the name goes back to not built, for a later send to build
// anew, and the send's scope ends, as it would have ended had the compilers' clean-up run.
struct Construction {
  ChainedRegistration registration;  // first: the game hands its address to the handler
  const SendScope* scope;
};

EXCEPTION_DISPOSITION NTAPI OnGameException(EXCEPTION_RECORD* record, void* frame, CONTEXT*,
                                            void*) {
  if (IsUnwinding(record)) {
    const SendScope& scope = *static_cast<Construction*>(frame)->scope;
    scope.end(scope.object);
    StateWord().store(kNotBuilt, std::memory_order_release);
  }
  return ExceptionContinueSearch;
}

// A thread that meets another's first send gives it the processor, first by yielding, then, if
// the construction takes long, by sleeping, so that a waiter of higher priority cannot starve it.
constexpr std::uint32_t kYieldingWaits = 10000;

}  // namespace

void BuildEventName(const SendScope& scope) {
  std::uint32_t waits = 0;
  for (;;) {
    std::uint32_t state = kNotBuilt;
    if (StateWord().compare_exchange_strong(state, kBuilding, std::memory_order_acquire)) break;
    if (state == kBuilt) return;
    Sleep(waits < kYieldingWaits ? 0 : 1);
    if (waits < kYieldingWaits) ++waits;
  }
  {
    const Construction construction{ChainedRegistration(OnGameException), &scope};
    gRuntime.ConstructFixedString(&gEventName, "VK_OnCombat");
  }
  TellEventNameBuilt();
  StateWord().store(kBuilt, std::memory_order_release);
}
