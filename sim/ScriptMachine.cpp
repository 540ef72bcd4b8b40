// Placeholder: the script machine of the simulated game.
#include "sim/Operations.h"

namespace sim {
// Keeps the caller's pointer without copying the text, so the text must outlive the string.
FixedString* VK_THISCALL ConstructFixedString(FixedString* self, const char* text) {
  self->data = text;
  return self;
}
// Ignores the requested size and returns 0, leaving the list as it was.
std::uint32_t VK_THISCALL ResizeArgList(ScriptArgList*, std::uint32_t) { return 0; }
void VK_THISCALL DestroyValue(ScriptValue*) {}
// Plain member-wise copy.
void VK_THISCALL AssignValue(ScriptValue* self, const ScriptValue* source) { *self = *source; }
void VK_THISCALL BindObject(BindPolicy*, ScriptObject**, std::uint32_t, std::uint32_t) {}
void VK_THISCALL DestroyClassInfo(ScriptClassInfo*) {}
void VK_THISCALL DestroyScriptObject(ScriptObject*) {}
void VK_THISCALL FormHeapFree(FormHeap*, void*, std::uint32_t) {}
}  // namespace sim
