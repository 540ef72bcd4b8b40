#pragma once
// The game's entry points as the simulated game implements them, with the game's own calling
// conventions. The in-process substitute binding points at them; the fake game process puts
// thunks to them at the runtime's addresses.
#include <cstdint>

#include "sim/runtime/Conventions.h"

// The records these operations take, known here by name alone: the simulated game reads and
// writes them through its own table (sim/runtime/Layout.h).
struct TESForm;
struct TypeDescriptor;
struct FixedString;
struct ScriptArgList;
struct ScriptValue;
struct ScriptObject;
struct ScriptClassInfo;
struct BindPolicy;
struct FormHeap;
using FormId = std::uint32_t;

namespace sim {

TESForm* SIM_CDECL LookupFormById(FormId id);
void* SIM_CDECL RuntimeDynamicCast(void* object, std::int32_t zero, const TypeDescriptor* from,
                                   const TypeDescriptor* to, std::int32_t zero2);
FixedString* SIM_THISCALL ConstructFixedString(FixedString* self, const char* text);
std::uint32_t SIM_THISCALL AddSink(void* dispatcher, void* sink);
std::uint32_t SIM_THISCALL RemoveSink(void* dispatcher, void* sink);
std::uint32_t SIM_THISCALL ResizeArgList(ScriptArgList* self, std::uint32_t count);
void SIM_THISCALL DestroyValue(ScriptValue* self);
void SIM_THISCALL AssignValue(ScriptValue* self, const ScriptValue* source);
void SIM_THISCALL BindObject(BindPolicy* self, ScriptObject** slot, std::uint32_t handleLow,
                             std::uint32_t handleHigh);
void SIM_THISCALL DestroyClassInfo(ScriptClassInfo* self);
void SIM_THISCALL DestroyScriptObject(ScriptObject* self);
void SIM_THISCALL FormHeapFree(FormHeap* self, void* memory, std::uint32_t zero);

}  // namespace sim
