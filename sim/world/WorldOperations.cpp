// The game's form lookup and run-time cast, answered by the simulated world.
#include "sim/runtime/Operations.h"
#include "sim/world/World.h"

namespace sim {

TESForm* SIM_CDECL LookupFormById(FormId id) { return TheWorld().LookupFormById(id); }

void* SIM_CDECL RuntimeDynamicCast(void* object, std::int32_t zero, const TypeDescriptor* from,
                                   const TypeDescriptor* to, std::int32_t zero2) {
  return TheWorld().RuntimeDynamicCast(object, zero, from, to, zero2);
}

}  // namespace sim
