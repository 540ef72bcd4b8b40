#pragma once
// The fake game's own reading of the combat handler's rules: from the game's world as it stands
// (the mod list, the actor, its race and added forms, the controller quest) and the plugin's
// state as the rules keep it (the ids resolved so far, the keyword id fixed at set-up), it tells
// what the plugin must do with one combat event and why, and what it must ask the game on the
// way. The scenario runner and the counter compare every event the plugin handles with it.
//
// It shares nothing with the plugin but the data contract's values: it reads the game's records
// through the world's own layout table, builds form ids and compares file names by itself.
#include <cstdint>

#include "sim/reference/CombatReasons.h"
#include "sim/world/World.h"

namespace sim::game {

struct Prediction {
  Verdict verdict;
  bool handlerInstalled = false;  // the set-up put the combat handler on the dispatcher
  // Asked of the game by one call of the handler (none when it is not installed).
  std::uint32_t lookups = 0;   // LookupFormById
  std::uint64_t lookedUp = 0;  // the sum of the ids those lookups name
  std::uint32_t casts = 0;     // RuntimeDynamicCast
  std::uint32_t walks = 0;     // walks of the mod list for an id not resolved yet (none
                               // without a data handler: there is no list to read)
};

// The plugin's form-id words as the rules fill them: 0 until resolved, then kept.
struct KeptIds {
  std::uint32_t keyword = 0;      // fixed by the set-up
  std::uint32_t lastKeyword = 0;  // of the last walk that found the base game's file
  std::uint32_t marker = 0;
  std::uint32_t controllerQuest = 0;
};

class CombatReference {
 public:
  // A magic-effect event reached the plugin's setup sink, with the world as it stands now.
  void SetupSinkCalled(const World& world);
  // One call of the combat handler for `source` (none for an event without one): what it must
  // do, and the ids it keeps afterwards.
  Prediction Predict(const World& world, const void* source);
  const KeptIds& Kept() const { return kept_; }

 private:
  Verdict Judge(const World& world, const void* source, Prediction& p);

  bool setupRan_ = false;
  bool installed_ = false;
  bool baseBehindGap_ = false;  // why the set-up installed no keyword id, when it did not
  KeptIds kept_;
};

// A fresh reading for one event, the set-up run (when `setupRan`) on the world as it stands.
Prediction PredictCombatEvent(const World& world, const void* source, bool setupRan);

}  // namespace sim::game
