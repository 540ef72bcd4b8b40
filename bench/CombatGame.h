#pragma once
#include <cstdint>

#include "host/Events.h"

// The ways a combat event can end in the handler, each with an actor that takes it there.
enum class CombatPath {
  kNoActor,
  kNotAnNpc,
  kRaceWithoutKeyword,
  kMarkerPresent,
  kQuestNotRunning,
  kAccepted,
};

inline constexpr CombatPath kAllPaths[] = {
    CombatPath::kNoActor,       CombatPath::kNotAnNpc,        CombatPath::kRaceWithoutKeyword,
    CombatPath::kMarkerPresent, CombatPath::kQuestNotRunning, CombatPath::kAccepted,
};

const char* PathName(CombatPath path);

// A game set up as at run time: both files in the mod list, the combat handler installed as the
// setup sink installs it, the simulated host keeping counts only. Gives the event that takes
// `path`.
TESCombatEvent BuildCombatGame(CombatPath path);

// The same game with a sink that does nothing in the handler's place, for comparison.
TESCombatEvent BuildEmptySinkGame();

// Delivers through the game's combat-event dispatcher.
void DeliverCombat(const TESCombatEvent& event);
