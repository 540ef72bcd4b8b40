#include "sim/game/GameSetup.h"

namespace sim::game {

// The game has no data and no script machine yet: the data handler, script machine and handle
// policy pointers stay none until those parts of the simulated game exist and are built here.
std::string BuildGame(const Scenario&) { return {}; }

}  // namespace sim::game
