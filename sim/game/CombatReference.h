#pragma once
// The fake game's own reading of the combat handler's rules: from the game's world as it stands
// (the mod list, the actor, its race and added forms, the controller quest) it tells what the
// plugin must do with one combat event and why, and what it must ask the game on the way. The
// scenario runner and the counter compare every event the plugin handles with it.
#include <cstdint>

#include "host/Forms.h"
#include "sim/game/CombatReasons.h"
#include "sim/world/World.h"

namespace sim::game {

struct Prediction {
  Verdict verdict;
  bool handlerInstalled = false;  // the set-up put the combat handler on the dispatcher
  // Asked of the game by one call of the handler (none when it is not installed).
  std::uint32_t lookups = 0;  // LookupFormById
  std::uint32_t casts = 0;    // RuntimeDynamicCast
};

// `setupRan`: a magic-effect event has reached the plugin's setup sink. The mod list is the one
// at the data handler's place; it is the same at set-up and afterwards.
Prediction PredictCombatEvent(const World& world, const Actor* source, bool setupRan);

}  // namespace sim::game
