#include "events/MagicEffectApplyEventHandler.h"

#include <cstddef>

#include "events/StaticObjects.h"
#include "gamedata/FormIds.h"
#include "gamedata/ModFiles.h"
#include "gamedata/RaceKeyword.h"
#include "host/Services.h"
#include "plugin/LogMessage.h"
#include "plugin/PluginGlobals.h"

namespace {

template <std::size_t N>
struct LogText {
  char text[N];
};

template <std::size_t A, std::size_t B, std::size_t C>
consteval LogText<A + B + C - 2> Joined(const char (&a)[A], const char (&b)[B],
                                        const char (&c)[C]) {
  LogText<A + B + C - 2> joined{};
  std::size_t n = 0;
  for (std::size_t i = 0; i + 1 < A; ++i) joined.text[n++] = a[i];
  for (std::size_t i = 0; i + 1 < B; ++i) joined.text[n++] = b[i];
  for (std::size_t i = 0; i + 1 < C; ++i) joined.text[n++] = c[i];
  return joined;
}

consteval bool HoldsNoPercent(const char* text) {
  for (; *text != '\0'; ++text) {
    if (*text == '%') return false;
  }
  return true;
}

// The plugin's file as it is built in, joined when the DLL is built: the message is a plain text.
static_assert(HoldsNoPercent(kPluginFileName), "LogMessage would read a '%' as a format");
constexpr auto kNotActive = Joined("warning: ", kPluginFileName, " is not active.");

}  // namespace

std::uint32_t MagicEffectApplyEventHandler::HandleEvent(
    const TESMagicEffectApplyEvent*, EventDispatcher<TESMagicEffectApplyEvent>*) {
  if (FindModEntry(FirstModNode(TheDataHandler()), kPluginFile)) {
    LogMessage("registers papyrus");
    // Stored before the handler is added, so it never runs without the id in place.
    StoreFormId(gPluginGlobals.keywordFormId, ResolveKeywordFormId());
    gRuntime.AddSink(gRuntime.combatDispatcher, &TheCombatHandler());
    LogMessage("registers events");
  } else {
    LogMessage(kNotActive.text);
  }
  gRuntime.RemoveSink(gRuntime.magicEffectDispatcher, this);
  return 0;
}
