/*
 * Judges and counts the script events queued and the game exceptions caught during a run, through
 * hooks set by StartRecordingEvents. A live CombatDelivery is published in a thread-local pointer,
 * where OnEvent and OnCaught find it and add to its counts; Delivered then hands those to the
 * combat check. Totals for the run and the kept events sit in one Recorder behind a spin lock.
 */
#include "sim/recording/EventRecord.h"

#include <windows.h>

#include <atomic>

#include "sim/locks/SpinLock.h"
#include "sim/runtime/GameExceptions.h"
#include "sim/script/ScriptMachine.h"
#include "sim/text/ShownText.h"

namespace sim::game {
namespace {

struct Recorder {
  const Game* game = nullptr;
  // Atomic because InPlugin reads it without the lock. While it is null, no module matches.
  std::atomic<const void*> plugin{nullptr};
  std::uint32_t objectType = 0;
  SpinLock lock;
  EventRecord record;
  std::size_t keptThisStep = 0;
};

Recorder& TheRecorder() {
  static Recorder recorder;
  return recorder;
}

// One per thread, so that concurrent deliveries count apart and their fields need no lock.
thread_local CombatDelivery* tDelivery = nullptr;

// The caller holds r.lock. The count goes on rising after kFaultsKept texts are stored.
void Fault(Recorder& r, const std::string& what) {
  if (r.record.faults++ < kFaultsKept) r.record.faultsKept.push_back(what);
}

// Every queued event must be one the plugin may send: well formed, for the actor and state of the
// combat event being delivered on the thread.
void OnEvent(const QueuedEvent& event) {
  Recorder& r = TheRecorder();
  CombatDelivery* delivery = tDelivery;
  // The text of this first reading is not used; a second one is made below only for events that
  // are faulty or kept.
  const EventReading reading = ReadEvent(event, *r.game, r.objectType, false);
  const char* fault = nullptr;
  if (!reading.sound) {
    fault = "not as the plugin must send it";
  } else if (!delivery) {
    fault = "queued outside the delivery of a combat event";
  } else if (reading.actor != delivery->actor || *reading.state != delivery->state) {
    fault = "not for the actor and state of the combat event delivered";
  }
  if (delivery) {
    ++delivery->queued;
    if (!fault) ++delivery->queuedSound;
  }
  Locked l(r.lock);
  const std::uint64_t number = ++r.record.queued;
  if (reading.actor) ++r.record.byActor[reading.actor];
  // Both the step's limit and the run's must have room. A faulty event beyond them still goes to
  // Fault, but counts as not kept.
  const bool keep = r.keptThisStep < kKeptPerStep && r.record.kept.size() < kKept;
  if (fault || keep) {
    EventReading full = ReadEvent(event, *r.game, r.objectType);
    if (fault) {
      Fault(r, "script event " + std::to_string(number) + ", " + ShownAsWritten(full.text) + ": " +
                   fault);
    }
    if (keep) {
      r.record.kept.push_back(std::move(full));
      ++r.keptThisStep;
    }
  }
  if (!keep) ++r.record.notKept;
}

bool InPlugin(const void* address) {
  HMODULE module = nullptr;
  // Without the unchanged-refcount flag each lookup would add a reference to the module, and
  // FreeLibrary would no longer unload the plugin.
  const DWORD flags =
      GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT;
  if (!GetModuleHandleExW(flags, static_cast<LPCWSTR>(address), &module)) return false;
  return module == TheRecorder().plugin.load();
}

void OnCaught(const CaughtException& caught) {
  Recorder& r = TheRecorder();
  bool throughPlugin = false;
  // The handler count may exceed the array's size, so the loop is bounded by both.
  for (std::size_t i = 0; i < caught.handlers && i < CaughtException::kHandlersKept; ++i) {
    throughPlugin = throughPlugin || InPlugin(caught.handler[i]);
  }
  if (CombatDelivery* delivery = tDelivery) ++delivery->raised;
  Locked l(r.lock);
  ++r.record.gameExceptions;
  if (throughPlugin) ++r.record.throughPlugin;
}

}  // namespace

void WatchPluginModule(const void* module) { TheRecorder().plugin.store(module); }

void StartRecordingEvents(const Game& game) {
  Recorder& r = TheRecorder();
  r.game = &game;
  r.objectType = TheScript().ObjectType();
  r.record = {};
  r.keptThisStep = 0;
  ScriptTuning& tuning = TheScript().tuning();
  tuning.keepCalls = false;
  tuning.keepEvents = false;
  tuning.onEvent = OnEvent;
  SetOnCaught(OnCaught);
}

void StartStepEvents() {
  Recorder& r = TheRecorder();
  Locked l(r.lock);
  r.keptThisStep = 0;
}

EventRecord RecordedEvents() {
  Recorder& r = TheRecorder();
  Locked l(r.lock);
  return r.record;
}

CombatDelivery::CombatDelivery(const Actor* actor, std::uint32_t state, bool watchWalks)
    : actor(actor), state(state), check_(actor, watchWalks) {
  // Set only after check_ is built, so that nothing done while predicting is counted for this
  // delivery.
  tDelivery = this;
}

CombatDelivery::~CombatDelivery() { tDelivery = nullptr; }

void CombatDelivery::Delivered(std::uint64_t sinkCalls) {
  check_.Compare(sinkCalls, queued, queuedSound, raised);
  // One sink call may queue at most one event, so 2 events for 1 call are a fault.
  if (queued <= sinkCalls) return;
  Recorder& r = TheRecorder();
  Locked l(r.lock);
  Fault(r, std::to_string(queued) + " script events for one combat event that made " +
               std::to_string(sinkCalls) + " sink calls");
}

}  // namespace sim::game
