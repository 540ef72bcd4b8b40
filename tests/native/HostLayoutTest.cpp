#include <gtest/gtest.h>

#include "host/Events.h"
#include "host/Script.h"

namespace {

struct Sink final : BSTEventSink<TESCombatEvent> {
  VK_THISCALL std::uint32_t HandleEvent(const TESCombatEvent*,
                                        EventDispatcher<TESCombatEvent>*) override {
    return 7;
  }
};

// The dispatcher finds the operation in slot 1 of a sink's table and calls it as the game does.
TEST(HostLayout, SinkOperationIsSlotOneAndThiscall) {
  Sink sink;
  using Fn = std::uint32_t(VK_THISCALL*)(void*, const void*, void*);
  Fn const* vtable = *reinterpret_cast<Fn const* const*>(&sink);
  EXPECT_EQ(vtable[1](&sink, nullptr, nullptr), 7u);
}

}  // namespace
