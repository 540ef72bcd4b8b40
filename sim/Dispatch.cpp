// Placeholder: the event dispatchers of the simulated game.
#include "sim/Operations.h"

namespace sim {
std::uint32_t VK_THISCALL AddSink(void*, void*) { return 0; }
std::uint32_t VK_THISCALL RemoveSink(void*, void*) { return 0; }
}  // namespace sim
