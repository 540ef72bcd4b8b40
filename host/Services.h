/*
 * Wraps the virtual calls on the script registry and handle policy in typed functions, so that
 * callers never deal with slot numbers. Each wrapper fixes the argument order and types that
 * CallSlot pushes, which the compiler cannot check against the game. A typical path starts at
 * TheScriptRegistry, obtains a policy from it, makes a handle for an object and then finds,
 * creates or binds a script object with that handle.
 */
#pragma once
#include <cstdint>

#include "host/HostCall.h"
#include "host/RuntimeBinding.h"

// Typed calls on the script machine's services, one per slot.

inline bool GetClassForType(ScriptRegistry* registry, std::uint32_t formType,
                            ScriptClassInfo** out) {
  return CallSlot<bool>(registry, RegistrySlot::GetClassForType, formType, out);
}
inline bool GetTypeIdForClass(ScriptRegistry* registry, const FixedString* className,
                              std::uint32_t* out) {
  return CallSlot<bool>(registry, RegistrySlot::GetTypeIdForClass, className, out);
}
inline bool CreateScriptObject(ScriptRegistry* registry, const FixedString* className,
                               ScriptObject** out) {
  return CallSlot<bool>(registry, RegistrySlot::CreateScriptObject, className, out);
}
// The class name goes by value here, as its single word, while the two functions above pass its
// address. Exchanging the two forms would still fill one stack word, but with the wrong pointer.
inline bool FindScriptObject(ScriptRegistry* registry, ObjectHandle handle, FixedString className,
                             ScriptObject** out) {
  // A 64-bit handle travels as two words, low half first: 0x0000000500000014 is passed as 0x14,
  // then 0x5.
  return CallSlot<bool>(registry, RegistrySlot::FindScriptObject, HandleLow(handle),
                        HandleHigh(handle), className, out);
}
inline void QueueEvent(ScriptRegistry* registry, ObjectHandle handle, const FixedString* eventName,
                       const IFunctionArguments* args) {
  CallSlot<void>(registry, RegistrySlot::QueueEvent, HandleLow(handle), HandleHigh(handle),
                 eventName, args);
}
inline HandlePolicy* GetHandlePolicy(ScriptRegistry* registry) {
  return CallSlot<HandlePolicy*>(registry, RegistrySlot::GetHandlePolicy);
}
inline BindPolicy* GetBindPolicy(ScriptRegistry* registry) {
  return CallSlot<BindPolicy*>(registry, RegistrySlot::GetBindPolicy);
}

inline bool IsHandleOfType(HandlePolicy* policy, std::uint32_t typeId, ObjectHandle handle) {
  return CallSlot<bool>(policy, HandlePolicySlot::IsHandleOfType, typeId, HandleLow(handle),
                        HandleHigh(handle));
}
// The handle comes back as one 64-bit value and can be compared directly with a result of
// CreateHandle.
inline ObjectHandle GetInvalidHandle(HandlePolicy* policy) {
  return CallSlot<ObjectHandle>(policy, HandlePolicySlot::GetInvalidHandle);
}
inline ObjectHandle CreateHandle(HandlePolicy* policy, std::uint32_t formType, const void* object) {
  return CallSlot<ObjectHandle>(policy, HandlePolicySlot::CreateHandle, formType, object);
}
// Takes the halves separately because the lock code reads them that way from the script object's
// two handle fields.
inline void AddHandleRef(HandlePolicy* policy, std::uint32_t handleLow, std::uint32_t handleHigh) {
  CallSlot<void>(policy, HandlePolicySlot::AddHandleRef, handleLow, handleHigh);
}
inline void ReleaseHandleRef(HandlePolicy* policy, std::uint32_t handleLow,
                             std::uint32_t handleHigh) {
  CallSlot<void>(policy, HandlePolicySlot::ReleaseHandleRef, handleLow, handleHigh);
}

// Follows the game's pointer afresh on each call and tests nothing for null, so the script machine
// must exist before this is used.
inline ScriptRegistry* TheScriptRegistry() { return (*gRuntime.scriptMachine)->registry; }
inline DataHandler* TheDataHandler() { return *gRuntime.dataHandler; }
