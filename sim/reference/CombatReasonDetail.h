#pragma once
// What the rule behind a reason looked for and what it found, for a person reading why an actor
// reacted or not: the ids and positions of the forms and files, the race's keywords, the
// quest's words. Read from the world as it stands; it explains a verdict and decides none.
#include <string>

#include "sim/reference/CombatReasons.h"
#include "sim/world/World.h"

namespace sim::game {

// "looked for keyword Skyrim.esm:0x035D59, id 0x00035D59 (Skyrim.esm at position 0); the
// race's keywords: 0x01035D59, none".
std::string ReasonDetail(const World& world, const Actor* source, const Verdict& verdict);

}  // namespace sim::game
