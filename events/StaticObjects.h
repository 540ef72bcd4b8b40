#pragma once
#include <atomic>
#include <cstdint>

#include "events/CombatEventHandler.h"
#include "events/MagicEffectApplyEventHandler.h"
#include "host/Conventions.h"
#include "host/Script.h"

#ifdef VK_RACE_ANNOTATIONS
#include <valgrind/helgrind.h>
#endif

// The plugin's static objects, each built on first use, once.
MagicEffectApplyEventHandler& TheSetupSink();
CombatEventHandler& TheCombatHandler();

// The event name, built by the game on the first send and never released, and the word that
// tells how far it is: not built, being built by one thread, or built. The word is the plugin's
// own, so that an exception raised by the game's construction, which unwinds past the plugin's
// frames the game's way, leaves it as it found it.
namespace event_name {
constexpr std::uint32_t kNotBuilt = 0;
constexpr std::uint32_t kBuilding = 1;
constexpr std::uint32_t kBuilt = 2;
}  // namespace event_name
extern FixedString gEventName VK_MODULE_DATA;
extern std::uint32_t gEventNameState VK_MODULE_DATA;

// What the game's unwind must end along with the send when the construction raises: the object
// of the caller's frame that the compilers' own clean-up would end.
struct SendScope {
  void (*end)(const void* object);
  const void* object;
};

// The first send's way: builds the name, or waits for the thread that builds it. A construction
// that raises leaves the name not built and ends the scope before the exception goes on.
void BuildEventName(const SendScope& scope);

// Valgrind's race detectors do not see the order that the word's acquire and release give; the
// native build made for them (VK_RACE_ANNOTATIONS) tells them, and leaves the word itself, which
// is only touched atomically, out of their watch. Elsewhere these are nothing.
#ifdef VK_RACE_ANNOTATIONS
inline void TellEventNameWord() {
  VALGRIND_HG_DISABLE_CHECKING(&gEventNameState, sizeof gEventNameState);
}
inline void TellEventNameBuilt() { ANNOTATE_HAPPENS_BEFORE(&gEventNameState); }
inline void TellEventNameSeen() { ANNOTATE_HAPPENS_AFTER(&gEventNameState); }
#else
inline void TellEventNameWord() {}
inline void TellEventNameBuilt() {}
inline void TellEventNameSeen() {}
#endif

// Inline, so that a send after the first costs one load and test of the word.
template <class Scope>
inline const FixedString& TheEventName(const Scope& scope) {
  TellEventNameWord();
  if (std::atomic_ref<std::uint32_t>(gEventNameState).load(std::memory_order_acquire) !=
      event_name::kBuilt) [[unlikely]] {
    BuildEventName(
        {[](const void* object) { static_cast<const Scope*>(object)->~Scope(); }, &scope});
  }
  TellEventNameSeen();
  return gEventName;
}
