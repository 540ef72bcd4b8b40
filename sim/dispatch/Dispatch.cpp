/*
 * Keeps the sink lists by dispatcher address, records the add and remove calls, and plays events
 * to the sinks. One lock guards all of this state and is released before a sink is called, because
 * a sink may itself add or remove sinks. Deliver therefore works from a copy of the list and
 * checks each entry against the live list just before its call.
 */
#include "sim/dispatch/Dispatch.h"

#include <algorithm>
#include <map>

#include "sim/locks/SpinLock.h"
#include "sim/runtime/GameExceptions.h"
#include "sim/runtime/Operations.h"

namespace sim {
namespace {

struct Entry {
  const void* sink;
  // A sink removed and added again gets a new serial, so a delivery already under way skips its
  // old entry and does not call the new one.
  std::uint64_t serial;  // tells apart two entries of one sink
};

struct State {
  SpinLock lock;
  std::map<const void*, std::vector<Entry>> sinks;
  std::vector<SinkCall> calls;
  std::uint64_t nextSerial = 1;
  const void* deliverWhenAddedTo = nullptr;
  const void* eventWhenAdded = nullptr;
};

State& TheState() {
  static State state;
  return state;
}

bool StillListed(const void* dispatcher, const Entry& entry) {
  State& s = TheState();
  Locked guard(s.lock);
  const std::vector<Entry>& list = s.sinks[dispatcher];
  return std::any_of(list.begin(), list.end(),
                     [&](const Entry& e) { return e.serial == entry.serial; });
}

// Any other result stops the delivery, as in the game: later sinks miss the event.
constexpr std::uint32_t kContinue = 0;

// Must match the function type CallSinkCatching takes, since Deliver passes it as a pointer.
std::uint32_t CallHandleEvent(const void* sink, const void* event, const void* dispatcher) {
  return CallSlotOf<std::uint32_t>(sink, 1, event, dispatcher);
}

}  // namespace

std::uint32_t SIM_THISCALL AddSink(void* dispatcher, void* sink) {
  State& s = TheState();
  const void* event = nullptr;
  {
    Locked guard(s.lock);
    s.calls.push_back({SinkCallKind::Add, dispatcher, sink});
    s.sinks[dispatcher].push_back({sink, s.nextSerial++});
    // Picked up under the lock but delivered after it, so the sink can call back into AddSink or
    // RemoveSink.
    if (dispatcher == s.deliverWhenAddedTo) event = s.eventWhenAdded;
  }
  if (event) CallHandleEvent(sink, event, dispatcher);
  return 0;
}

std::uint32_t SIM_THISCALL RemoveSink(void* dispatcher, void* sink) {
  State& s = TheState();
  Locked guard(s.lock);
  s.calls.push_back({SinkCallKind::Remove, dispatcher, sink});
  std::vector<Entry>& list = s.sinks[dispatcher];
  auto it = std::find_if(list.begin(), list.end(), [&](const Entry& e) { return e.sink == sink; });
  // An unknown sink changes nothing, though its call is recorded. With one sink listed under
  // serials 1 and 2, serial 1 goes and 2 stays.
  if (it != list.end()) list.erase(it);
  return 0;
}

std::vector<SinkCall> SinkCalls() {
  State& s = TheState();
  Locked guard(s.lock);
  return s.calls;
}

std::vector<const void*> SinksOf(const void* dispatcher) {
  State& s = TheState();
  Locked guard(s.lock);
  std::vector<const void*> sinks;
  for (const Entry& e : s.sinks[dispatcher]) sinks.push_back(e.sink);
  return sinks;
}

std::size_t Deliver(const void* dispatcher, const void* event) {
  std::vector<Entry> snapshot;
  {
    State& s = TheState();
    Locked guard(s.lock);
    snapshot = s.sinks[dispatcher];
  }
  std::size_t delivered = 0;
  for (const Entry& entry : snapshot) {
    if (!StillListed(dispatcher, entry)) continue;
    ++delivered;
    std::uint32_t result = kContinue;
    CallSinkCatching(CallHandleEvent, entry.sink, event, dispatcher, result, nullptr);
    if (result != kContinue) break;
  }
  return delivered;
}

// Holds one pair, so a later call replaces the earlier one. The event is kept by pointer and must
// stay valid until the reset; a null event turns this off.
void DeliverWhenAdded(const void* dispatcher, const void* event) {
  State& s = TheState();
  Locked guard(s.lock);
  s.deliverWhenAddedTo = dispatcher;
  s.eventWhenAdded = event;
}

// nextSerial runs on, so entries copied before the reset cannot match sinks added after it.
void ResetDispatchers() {
  State& s = TheState();
  Locked guard(s.lock);
  s.sinks.clear();
  s.calls.clear();
  s.deliverWhenAddedTo = nullptr;
  s.eventWhenAdded = nullptr;
}

}  // namespace sim
