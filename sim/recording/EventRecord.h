#pragma once
// The script events a run queued, recorded as they are queued so that a long run stays small:
// every event counted by actor and checked, the first events of each step kept in detail.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "sim/recording/CombatCheck.h"
#include "sim/recording/ScriptEvents.h"
#include "sim/scenario/GameSetup.h"
#include "sim/world/World.h"

namespace sim::game {

// Kept in detail: the first kKeptPerStep events of each step, kKept in all.
constexpr std::size_t kKeptPerStep = 1000;
constexpr std::size_t kKept = 10000;
// Faults described one by one; the rest are counted.
constexpr std::size_t kFaultsKept = 10;

struct EventRecord {
  std::uint64_t queued = 0;
  std::uint64_t notKept = 0;
  std::vector<EventReading> kept;  // in queue order
  std::map<const Actor*, std::uint64_t> byActor;
  std::uint64_t faults = 0;
  std::vector<std::string> faultsKept;  // "script event 3, TEXT: what is wrong"
  // Game exceptions the dispatchers caught, and of them those whose unwind passed a registration
  // record of the plugin's module.
  std::uint64_t gameExceptions = 0;
  std::uint64_t throughPlugin = 0;
};

// Records the script machine's events from now on (its event hook), read against `game`.
void StartRecordingEvents(const Game& game);
// The plugin's module, whose registration records a caught game exception is looked at for.
void WatchPluginModule(const void* module);
// The events from here on belong to a new step.
void StartStepEvents();
// What was recorded; the record is kept as it is.
EventRecord RecordedEvents();

// A combat event a thread is delivering: an event queued on the thread meanwhile must be one for
// the record's actor and state, the delivery must make at least as many sink calls, and what the
// plugin did must be what the fake game's reference says (CombatCheck.h).
class CombatDelivery {
 public:
  // `watchWalks`: see CheckedDelivery.
  CombatDelivery(const Actor* actor, std::uint32_t state, bool watchWalks);
  ~CombatDelivery();
  CombatDelivery(const CombatDelivery&) = delete;
  CombatDelivery& operator=(const CombatDelivery&) = delete;
  // After the dispatcher's delivery, with the sink calls it made.
  void Delivered(std::uint64_t sinkCalls);

  const Actor* actor;
  std::uint32_t state;
  std::uint64_t queued = 0;
  std::uint64_t queuedSound = 0;  // of them, sound and for the actor and state
  std::uint64_t raised = 0;       // game exceptions caught meanwhile

 private:
  CheckedDelivery check_;
};

}  // namespace sim::game
