#include <gtest/gtest.h>

#include "host/Script.h"

namespace {

struct Arguments final : IFunctionArguments {
  VK_THISCALL bool FillArguments(ScriptArgList* list) const override { return list == nullptr; }
};

// The registry finds the operation in slot 1 and calls it with the object in ECX.
TEST(HostLayout, ArgumentsOperationIsSlotOneAndThiscall) {
  Arguments args;
  using Fn = bool(VK_THISCALL*)(const void*, ScriptArgList*);
  Fn const* vtable = *reinterpret_cast<Fn const* const*>(&args);
  EXPECT_TRUE(vtable[1](&args, nullptr));
}

}  // namespace
