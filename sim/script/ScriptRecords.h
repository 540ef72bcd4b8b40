#pragma once
// The script machine's records as the plugin sees them (values, argument lists, class records,
// script objects, interned strings), known here by name alone and read and written through the
// simulated game's table (sim/runtime/Layout.h), never through the plugin's structs.
#include <cstdint>

#include "sim/runtime/Layout.h"

struct ScriptValue;
struct ScriptArgList;
struct ScriptClassInfo;
struct ScriptObject;
struct FixedString;
using ObjectHandle = std::uint64_t;

namespace sim::script {

namespace L = sim::layout;

template <class T>
unsigned char* Bytes(T* record) {
  return reinterpret_cast<unsigned char*>(record);
}

template <class T>
std::uint32_t Word(T* pointer) {
  return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(pointer));
}

template <class T>
T* FromWord(std::uint32_t word) {
  return reinterpret_cast<T*>(static_cast<std::uintptr_t>(word));
}

// A value's two words.
struct ValueWords {
  std::uint32_t type = 0;
  std::uint32_t data = 0;
};

inline ValueWords WordsOf(const ScriptValue* value) {
  return {L::Read(value, L::script_value::kType), L::Read(value, L::script_value::kData)};
}

inline void SetWords(ScriptValue* value, ValueWords words) {
  L::Write(value, L::script_value::kType, words.type);
  L::Write(value, L::script_value::kData, words.data);
}

inline void SetData(ScriptValue* value, std::uint32_t data) {
  L::Write(value, L::script_value::kData, data);
}

// Value `i` of an array of values laid end to end.
inline ScriptValue* ValueAt(ScriptValue* values, std::uint32_t i) {
  return reinterpret_cast<ScriptValue*>(Bytes(values) + i * L::script_value::kSize);
}

inline ScriptValue* ValuesOf(const ScriptArgList* list) {
  return static_cast<ScriptValue*>(L::ReadPointer(list, L::arg_list::kValues));
}

inline std::uint32_t CountOf(const ScriptArgList* list) {
  return L::Read(list, L::arg_list::kCount);
}

inline void SetValues(ScriptArgList* list, ScriptValue* values, std::uint32_t count) {
  L::WritePointer(list, L::arg_list::kValues, values);
  L::Write(list, L::arg_list::kCount, count);
}

inline const char* TextOf(const FixedString* name) {
  return static_cast<const char*>(L::ReadPointer(name, L::fixed_string::kText));
}

inline void SetText(FixedString* name, const char* text) {
  L::WritePointer(name, L::fixed_string::kText, text);
}

// The class record's reference count, changed with atomic operations only.
inline std::uint32_t* RefCountOf(ScriptClassInfo* info) {
  return reinterpret_cast<std::uint32_t*>(Bytes(info) + L::class_info::kRefCount);
}

inline FixedString* NameOf(ScriptClassInfo* info) {
  return reinterpret_cast<FixedString*>(Bytes(info) + L::class_info::kName);
}

inline ScriptClassInfo* ClassOf(const ScriptObject* object) {
  return static_cast<ScriptClassInfo*>(L::ReadPointer(object, L::script_object::kClass));
}

inline void SetClass(ScriptObject* object, const ScriptClassInfo* info) {
  L::WritePointer(object, L::script_object::kClass, info);
}

inline ObjectHandle HandleOf(const ScriptObject* object) {
  return (ObjectHandle{L::Read(object, L::script_object::kHandleHigh)} << 32) |
         L::Read(object, L::script_object::kHandleLow);
}

inline void SetHandle(ScriptObject* object, ObjectHandle handle) {
  L::Write(object, L::script_object::kHandleLow, static_cast<std::uint32_t>(handle));
  L::Write(object, L::script_object::kHandleHigh, static_cast<std::uint32_t>(handle >> 32));
}

// The lock word, touched with atomic operations only, by the plugin and the machine alike.
inline std::uint32_t* LockWordOf(ScriptObject* object) {
  return reinterpret_cast<std::uint32_t*>(Bytes(object) + L::script_object::kLockWord);
}

}  // namespace sim::script
