/*
 * Gathers the game's functions, singletons, dispatchers and type descriptors in one constant
 * table, and numbers the virtual slots of the script services. Callers reach the game through
 * gRuntime, so the same code works with whichever table is linked in. Functions are called
 * straight through their typed pointers, while the slot numbers index the vtable of a registry or
 * handle policy found at run time.
 */
#pragma once
#include <cstdint>

#include "host/Conventions.h"
#include "host/Events.h"
#include "host/Forms.h"
#include "host/ModList.h"
#include "host/Script.h"

struct FormHeap;
struct TypeDescriptor;

// Where the game's entry points, singletons and dispatchers are. The shipped DLL links the table
// of runtime 1.9.32.0; a substitute for the game links its own.
struct RuntimeBinding {
  TESForm*(VK_CDECL* LookupFormById)(FormId id);
  void*(VK_CDECL* RuntimeDynamicCast)(void* object, std::int32_t zero, const TypeDescriptor* from,
                                      const TypeDescriptor* to, std::int32_t zero2);
  FixedString*(VK_THISCALL* ConstructFixedString)(FixedString* self, const char* text);
  void(VK_THISCALL* AddSink)(void* dispatcher, void* sink);
  void(VK_THISCALL* RemoveSink)(void* dispatcher, void* sink);
  void(VK_THISCALL* ResizeArgList)(ScriptArgList* self, std::uint32_t count);
  void(VK_THISCALL* DestroyValue)(ScriptValue* self);
  void(VK_THISCALL* AssignValue)(ScriptValue* self, const ScriptValue* source);
  void(VK_THISCALL* BindObject)(BindPolicy* self, ScriptObject** slot, std::uint32_t handleLow,
                                std::uint32_t handleHigh);
  void(VK_THISCALL* DestroyClassInfo)(ScriptClassInfo* self);
  void(VK_THISCALL* DestroyScriptObject)(ScriptObject* self);
  // Gives back memory only. The record's own destroy operation must run before it, as the class
  // record and script object paths do, with formHeap as self and 0 as the last argument.
  void(VK_THISCALL* FormHeapFree)(FormHeap* self, void* memory, std::uint32_t zero);
  FormHeap* formHeap;
  // This and the next two hold the address of the game's pointer, not its value. The pointer is
  // read at each use, so the table can stay constant even if the game sets it later.
  DataHandler* const* dataHandler;
  ScriptMachine* const* scriptMachine;
  HandlePolicy* const* globalHandlePolicy;
  EventDispatcher<TESCombatEvent>* combatDispatcher;
  EventDispatcher<TESMagicEffectApplyEvent>* magicEffectDispatcher;
  const TypeDescriptor* formType;
  const TypeDescriptor* npcType;
  const TypeDescriptor* raceType;
  const TypeDescriptor* keywordComponentType;
};

extern const RuntimeBinding gRuntime VK_MODULE_DATA;

// Virtual slots, counted from 0.
namespace RegistrySlot {
// A slot number counts 4-byte entries, so slot 10 lies 40 bytes (0x28) into the vtable.
constexpr unsigned GetClassForType = 10;
constexpr unsigned GetTypeIdForClass = 13;
constexpr unsigned CreateScriptObject = 20;
constexpr unsigned FindScriptObject = 27;
constexpr unsigned QueueEvent = 35;
constexpr unsigned GetHandlePolicy = 44;
constexpr unsigned GetBindPolicy = 46;
}  // namespace RegistrySlot

namespace HandlePolicySlot {
constexpr unsigned IsHandleOfType = 1;
constexpr unsigned GetInvalidHandle = 3;
constexpr unsigned CreateHandle = 4;
constexpr unsigned AddHandleRef = 9;
constexpr unsigned ReleaseHandleRef = 10;
}  // namespace HandlePolicySlot
