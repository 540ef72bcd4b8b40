#pragma once
// The game's event dispatchers as the simulated game plays them. A dispatcher is known by the
// place of its record (see Places.h); its sinks and the calls made on it are kept here.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace sim {

enum class SinkCallKind { Add, Remove };

struct SinkCall {
  SinkCallKind kind;
  const void* dispatcher;
  const void* sink;
  bool operator==(const SinkCall&) const = default;
};

// Every AddSink and RemoveSink call since the last reset, in the order made.
std::vector<SinkCall> SinkCalls();

// The sinks of one dispatcher in the order added. A sink added twice is listed twice and then
// receives each event twice; RemoveSink takes out its first entry only.
std::vector<const void*> SinksOf(const void* dispatcher);

// Hands the event to every sink of the dispatcher, in order, through slot 1 of the sink's table.
// A sink may remove itself or another one meanwhile: each entry still listed when its turn comes
// gets the event. A result other than 0 ends the delivery there. A game exception raised in a sink
// is caught around its call, as the game's dispatcher catches it (GameExceptions.h), and the
// delivery goes on. Several threads may deliver at once; the sinks are called without a lock
// held. Returns how many sink calls were made.
std::size_t Deliver(const void* dispatcher, const void* event);

// From now on, each sink added to the dispatcher gets this event the moment it is listed, before
// AddSink returns, as from another thread delivering meanwhile. Until the next reset.
void DeliverWhenAdded(const void* dispatcher, const void* event);

// Forgets every sink and every recorded call.
void ResetDispatchers();

}  // namespace sim
