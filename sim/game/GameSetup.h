#pragma once
#include <string>

#include "sim/game/Scenario.h"

namespace sim::game {

// Builds the game state a scenario names before the plugin is loaded: the place of each fixed
// record is already set (GameImage.h); this is where the game's data and script machine are put
// at them. Returns an empty text, or what went wrong.
std::string BuildGame(const Scenario& scenario);

}  // namespace sim::game
