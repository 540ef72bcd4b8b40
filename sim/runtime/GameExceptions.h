#pragma once
// The game's exceptions as its compiler makes them: a C++ throw in the game's code is a structured
// exception of code 0xE06D7363, dispatched along the thread's chain of registration records
// (FS:[0]) and caught by a frame whose record's handler unwinds the stack to itself, each record
// above it told in turn, before its catch block runs. The simulated game raises and catches them
// the same way, so that the plugin's frames between see what the game's unwind does to them.
// The native build plays the same dispatch on its stand-in's chain.
#include <cstddef>
#include <cstdint>

namespace sim {

constexpr std::uint32_t kGameThrowCode = 0xE06D7363;

// Raises as the game's code throws; returns only if nothing on the chain catches it, which never
// happens below a sink call.
void RaiseGameException();

// What one catch saw of the records it unwound: the handlers of the records between the raise and
// the catching frame, innermost first, as far as kept.
struct CaughtException {
  static constexpr std::size_t kHandlersKept = 8;
  std::size_t handlers = 0;
  const void* handler[kHandlersKept] = {};
};

using SinkFn = std::uint32_t (*)(const void* sink, const void* event, const void* dispatcher);

// Calls a sink as the game's dispatcher does: under a registration record of the game's kind, so
// that a game exception raised in the sink is caught here, once the stack is unwound to this
// frame. Then `caught` (if any) is filled, the calls into the plugin that the unwind passed over
// are no longer marked (PluginCalls.h), the sink's result is taken as 0, and true comes back.
bool CallSinkCatching(SinkFn call, const void* sink, const void* event, const void* dispatcher,
                      std::uint32_t& result, CaughtException* caught);

// Told of each game exception a sink call caught, on the catching thread; none by default.
void SetOnCaught(void (*onCaught)(const CaughtException& caught));

}  // namespace sim
