#pragma once
#include <map>
#include <string>

#include "sim/scenario/Scenario.h"
#include "sim/world/World.h"

namespace sim::game {

// The game's records that a scenario names, as built.
struct Game {
  std::map<std::string, Actor*> actors;
  TESQuest* quest = nullptr;                 // the controller quest, or none
  std::uint32_t builtAliases = 0;            // the aliases its array holds
  std::map<const void*, std::string> names;  // of the actors
  // The scenario's name of an actor of the game, or none.
  const std::string* NameOf(const void* actor) const;
};

// Builds the game state a scenario names before the plugin is loaded: the place of each fixed
// record is already set (GameImage.h); the world's data handler with the mod list, the forms,
// actors and quest, and a fresh script machine are put at them. Returns an empty text, or what
// went wrong.
std::string BuildGame(const Scenario& scenario, Game& game);

// A load-order step: the data handler's list holds these files from now on.
void ChangeLoadOrder(const Step& step);

// A quest step: changes the controller quest in place.
void ChangeQuest(const Step& step, Game& game);

}  // namespace sim::game
