// Script values and argument lists of the simulated machine. An object value holds one lock
// reference on its object; a type word holds no reference on its class.
#include <algorithm>

#include "sim/runtime/Operations.h"
#include "sim/script/ScriptState.h"

namespace sim::script {
namespace {

ScriptObject* ObjectOf(ValueWords value) {
  if (TypeOfWord(value.type) != ValueType::kObject || value.data == 0) return nullptr;
  return FromWord<ScriptObject>(value.data);
}

bool IsLiveObject(const ScriptObject* object) {
  State& s = TheState();
  Locked t(s.tables);
  return IsLiveLocked(s, object, true);
}

// The new object is locked before the old one is released. If both values name the same object and
// this lock is its last, releasing first would take the count to 0 and destroy it.
void Assign(ScriptValue* destination, const ScriptValue* source,
            std::optional<std::uint32_t> assignedType) {
  // Assigning a value to itself changes nothing, so a forced type is not applied either.
  if (destination == source) return;
  const ValueWords from = WordsOf(source);
  ValueWords result = from;
  if (assignedType) {
    result.type = *assignedType;
    // Data survives a forced type only if both words read as the same type. From 3 to 5 it is
    // cleared; from one class record's address to another's, both object types, it is kept.
    if (TypeOfWord(result.type) != TypeOfWord(from.type)) result.data = 0;
  }
  if (ScriptObject* object = ObjectOf(result)) {
    if (IsLiveObject(object)) {
      Lock(object);
    } else {
      Error("assignment from a value naming a script object that is not live");
      result.data = 0;
    }
  }
  ReleaseValue(destination);
  SetWords(destination, result);
}

}  // namespace

void ReleaseValue(ScriptValue* value) {
  if (ScriptObject* object = ObjectOf(WordsOf(value))) {
    if (IsLiveObject(object)) {
      Unlock(object);
    } else {
      Error("value names a script object that is not live");
    }
  }
  // The type word stays. With data at 0, a second release finds no object and unlocks nothing.
  SetData(value, 0);
}

ScriptValue* NewValues(std::uint32_t count) {
  // The trailing () zeroes the array, so releasing an untouched value does nothing. A count of 0
  // still yields an address to register, which lets ResizeList accept an empty list.
  auto* values =
      reinterpret_cast<ScriptValue*>(new unsigned char[count * L::script_value::kSize]());
  State& s = TheState();
  Locked t(s.tables);
  s.argArrays.insert(values);
  return values;
}

void FreeValues(ScriptValue* values, std::uint32_t count) {
  for (std::uint32_t i = 0; i < count; ++i) ReleaseValue(ValueAt(values, i));
  State& s = TheState();
  {
    Locked t(s.tables);
    // The address leaves the set before the memory is freed. In the other order, another thread's
    // NewValues could get and register the same address, and this erase would drop it.
    s.argArrays.erase(values);
  }
  delete[] reinterpret_cast<unsigned char*>(values);
}

// Always moves the values to a fresh array, so a value address taken before a resize is stale.
void ResizeList(ScriptArgList* list, std::uint32_t count) {
  State& s = TheState();
  {
    Locked t(s.tables);
    if (!s.argArrays.contains(ValuesOf(list))) {
      Error("ResizeArgList on a list the machine did not make");
      return;
    }
  }
  ScriptValue* values = ValuesOf(list);
  const std::uint32_t kept = std::min(count, CountOf(list));
  ScriptValue* fresh = NewValues(count);
  for (std::uint32_t i = 0; i < kept; ++i) {
    SetWords(ValueAt(fresh, i), WordsOf(ValueAt(values, i)));
    // The lock moves with the words, so the old slot is zeroed to keep FreeValues from unlocking
    // it. Going from 3 values to 2, only the third is still in the old array and gets released.
    SetWords(ValueAt(values, i), {});
  }
  FreeValues(values, CountOf(list));
  SetValues(list, fresh, count);
}

}  // namespace sim::script

namespace sim {

using namespace script;

std::uint32_t SIM_THISCALL ResizeArgList(ScriptArgList* self, std::uint32_t count) {
  Count(&ScriptCounts::resizeArgList, {ScriptOp::kResizeArgList, self, count});
  const std::optional<std::uint32_t> room = TheState().faults.argListRoom;
  // With room for 2, a request for 5 makes a list of 2, and the call still returns 1.
  ResizeList(self, room ? std::min(count, *room) : count);
  return 1;
}

void SIM_THISCALL DestroyValue(ScriptValue* self) {
  Count(&ScriptCounts::destroyValue, {ScriptOp::kDestroyValue, self});
  ReleaseValue(self);
}

void SIM_THISCALL AssignValue(ScriptValue* self, const ScriptValue* source) {
  Count(&ScriptCounts::assignValue,
        {ScriptOp::kAssignValue, self, 0, reinterpret_cast<std::uintptr_t>(source)});
  Assign(self, source, TheState().faults.assignedType);
}

ArgList::ArgList(std::uint32_t count) { SetValues(get(), NewValues(count), count); }

ArgList::~ArgList() { FreeValues(ValuesOf(get()), size()); }

}  // namespace sim
