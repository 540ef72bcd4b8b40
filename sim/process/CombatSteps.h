#pragma once
// Combat events as the game sends them: from one thread, or from several at once.
#include <cstdint>

#include "sim/scenario/GameSetup.h"
#include "sim/scenario/Scenario.h"

namespace sim::game {

// Sends the step's events to the combat dispatcher, each under a CombatDelivery (EventRecord.h);
// returns the sink calls made.
std::uint64_t DeliverCombat(const Step& step, const Game& game);

// From now on the fake game's own code faults on purpose once a combat event is delivered, on the
// thread that delivered it, to show the crash report after the delivery's calls into the plugin.
void FaultAfterDelivery();

}  // namespace sim::game
