// Script values and argument lists of the simulated machine. An object value holds one lock
// reference on its object; a type word holds no reference on its class.
#include <algorithm>

#include "sim/runtime/Operations.h"
#include "sim/script/ScriptState.h"

namespace sim::script {
namespace {

ScriptObject* ObjectOf(const ScriptValue& value) {
  if (TypeOfWord(value.type) != ValueType::kObject || value.data == 0) return nullptr;
  return reinterpret_cast<ScriptObject*>(value.data);
}

bool IsLiveObject(const ScriptObject* object) {
  State& s = TheState();
  Locked t(s.tables);
  return IsLiveLocked(s, object, true);
}

void Assign(ScriptValue* destination, const ScriptValue* source,
            std::optional<std::uint32_t> assignedType) {
  if (destination == source) return;
  ScriptValue result = *source;
  if (assignedType) {
    result.type = *assignedType;
    if (TypeOfWord(result.type) != TypeOfWord(source->type)) result.data = 0;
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
  *destination = result;
}

}  // namespace

void ReleaseValue(ScriptValue* value) {
  if (ScriptObject* object = ObjectOf(*value)) {
    if (IsLiveObject(object)) {
      Unlock(object);
    } else {
      Error("value names a script object that is not live");
    }
  }
  value->data = 0;
}

ScriptValue* NewValues(std::uint32_t count) {
  auto* values = new ScriptValue[count]();
  State& s = TheState();
  Locked t(s.tables);
  s.argArrays.insert(values);
  return values;
}

void FreeValues(ScriptValue* values, std::uint32_t count) {
  for (std::uint32_t i = 0; i < count; ++i) ReleaseValue(&values[i]);
  State& s = TheState();
  {
    Locked t(s.tables);
    s.argArrays.erase(values);
  }
  delete[] values;
}

// Always moves the values to a fresh array, so a value address taken before a resize is stale.
void ResizeList(ScriptArgList* list, std::uint32_t count) {
  State& s = TheState();
  {
    Locked t(s.tables);
    if (!s.argArrays.contains(list->values)) {
      Error("ResizeArgList on a list the machine did not make");
      return;
    }
  }
  const std::uint32_t kept = std::min(count, list->count);
  ScriptValue* fresh = NewValues(count);
  std::copy(list->values, list->values + kept, fresh);
  std::fill(list->values, list->values + kept, ScriptValue{});
  FreeValues(list->values, list->count);
  list->values = fresh;
  list->count = count;
}

}  // namespace sim::script

namespace sim {

using namespace script;

std::uint32_t SIM_THISCALL ResizeArgList(ScriptArgList* self, std::uint32_t count) {
  Count(&ScriptCounts::resizeArgList, {ScriptOp::kResizeArgList, self, count});
  const std::optional<std::uint32_t> room = TheState().faults.argListRoom;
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

ArgList::ArgList(std::uint32_t count) {
  list_.values = NewValues(count);
  list_.count = count;
}

ArgList::~ArgList() { FreeValues(list_.values, list_.count); }

}  // namespace sim
