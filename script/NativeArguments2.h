#pragma once
#include "host/Forms.h"
#include "host/Script.h"

// The arguments of a two-argument script event, written into the registry's list on request.
// Borrows what it holds; lives for one QueueEvent call.
template <class First, class Second>
class NativeArguments2 final : public IFunctionArguments {
 public:
  NativeArguments2(First first, Second second) : first_(first), second_(second) {}

  VK_THISCALL bool FillArguments(ScriptArgList* list) const override;

 private:
  First first_;
  Second second_;
};

extern template bool NativeArguments2<Actor*, unsigned long>::FillArguments(ScriptArgList*) const;
