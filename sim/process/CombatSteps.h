#pragma once
// Combat events as the game sends them: from one thread, or from several at once.
#include <cstdint>

#include "sim/scenario/GameSetup.h"
#include "sim/scenario/Scenario.h"

namespace sim::game {

// Sends the step's events to the combat dispatcher, each under a CombatDelivery (EventRecord.h);
// returns the sink calls made.
std::uint64_t DeliverCombat(const Step& step, const Game& game);

}  // namespace sim::game
