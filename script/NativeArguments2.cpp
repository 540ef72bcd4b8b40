/*
 * Writes an actor and a number into a script argument list, choosing the PackArgument overload by
 * each argument's type.
 */
#include "script/NativeArguments2.h"

#include "host/Services.h"
#include "script/PackActorValue.h"

namespace {

void PackArgument(ScriptRegistry* registry, ScriptValue* value, Actor* actor) {
  PackActorValue(registry, value, actor);
}

void PackArgument(ScriptRegistry*, ScriptValue* value, unsigned long number) {
  // The old value is destroyed while its type word still describes it; overwriting it first would
  // lose whatever it held.
  gRuntime.DestroyValue(value);
  value->data = number;
  value->type = ScriptType::kInt;
}

}  // namespace

// A list that stays short after the resize gets only the values it has room for.
template <class First, class Second>
bool NativeArguments2<First, Second>::FillArguments(ScriptArgList* list) const {
  ScriptRegistry* registry = TheScriptRegistry();
  gRuntime.ResizeArgList(list, 2);
  // Count and array are read after the resize, as either may have changed in it.
  const std::uint32_t count = list->count;
  ScriptValue* values = list->values;
  if (count >= 1) PackArgument(registry, &values[0], first_);
  if (count >= 2) PackArgument(registry, &values[1], second_);
  return true;
}

// Matches the header's extern template. Another pair of types needs its own line here and a
// PackArgument overload for each type.
template bool NativeArguments2<Actor*, unsigned long>::FillArguments(ScriptArgList*) const;
