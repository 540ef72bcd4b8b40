#pragma once
#include <string>

namespace sim::game {

// Makes the executable's reserved range look like the game's image to the plugin: writable and
// executable, a jump at each entry point into the simulated game, and the simulated game's
// fixed records placed at the runtime's addresses. Returns an empty text, or what went wrong.
std::string PrepareGameImage();

}  // namespace sim::game
