#include <gtest/gtest.h>

#include "host/Script.h"
#include "sim/runtime/Conventions.h"

namespace {

struct Arguments final : IFunctionArguments {
  VK_THISCALL bool FillArguments(ScriptArgList* list) const override {
    self = this;
    return list == nullptr;
  }
  mutable const void* self = nullptr;
};

// The registry finds the operation in slot 1 and calls it as the game does, with the object in
// ECX: through the simulated game's own declaration of the convention, not the plugin's.
TEST(HostLayout, ArgumentsOperationIsSlotOneAndThiscall) {
  Arguments args;
  EXPECT_TRUE(sim::CallSlotOf<bool>(&args, 1, static_cast<ScriptArgList*>(nullptr)));
  EXPECT_EQ(args.self, &args);
}

}  // namespace
