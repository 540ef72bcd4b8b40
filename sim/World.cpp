// Placeholder: forms, the data handler and the run-time cast of the simulated game.
#include "sim/Operations.h"

namespace sim {
TESForm* VK_CDECL LookupFormById(FormId) { return nullptr; }
void* VK_CDECL RuntimeDynamicCast(void*, std::int32_t, const TypeDescriptor*, const TypeDescriptor*,
                                  std::int32_t) {
  return nullptr;
}
}  // namespace sim
