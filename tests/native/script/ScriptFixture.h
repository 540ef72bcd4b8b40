#pragma once
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "host/Forms.h"
#include "host/Services.h"
#include "sim/script/ScriptMachine.h"
#include "sim/native/SleepCalls.h"

// A fresh script machine for each case. Every case ends with no misuse seen by the machine.
class ScriptTest : public ::testing::Test {
 protected:
  void SetUp() override {
    script().Reset();
    sim::ResetSleepCalls();
    baseline_ = script().Balances();
  }
  void TearDown() override { EXPECT_THAT(script().Errors(), ::testing::IsEmpty()); }

  static sim::Script& script() { return sim::TheScript(); }
  static ScriptRegistry* registry() { return script().registry(); }
  static ObjectHandle HandleOf(const Actor& actor) {
    return sim::Script::HandleOf(&actor, kFormTypeActor);
  }
  static std::uint32_t Word(const void* p) {
    return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(p));
  }

  // Everything taken has been given back: as it was right after the machine was built.
  void ExpectBalanced() const { EXPECT_EQ(script().Balances(), baseline_); }

  Actor actor{};
  Actor otherActor{};

 private:
  sim::ScriptBalances baseline_;
};
