#pragma once
// Combat events as the game sends them: from one thread, or from several at once.
#include <cstdint>
#include <map>
#include <utility>

#include "sim/game/GameSetup.h"
#include "sim/game/Scenario.h"

namespace sim::game {

// Sink calls the combat dispatcher made, by the event's source actor and combat state: no
// script event may be queued for a pair more often than the pair was delivered.
using CombatLedger = std::map<std::pair<const Actor*, std::uint32_t>, std::uint64_t>;

// Sends the step's events to the combat dispatcher; returns the sink calls made.
std::uint64_t DeliverCombat(const Step& step, const Game& game, CombatLedger& ledger);

}  // namespace sim::game
