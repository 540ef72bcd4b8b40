/*
 * Calls the plugin's load entry point twice with a null interface, then reads from the fake
 * dispatchers which sinks were added and where.
 */
#include <gtest/gtest.h>

#include "host/RuntimeBinding.h"
#include "plugin/EntryPoints.h"
#include "sim/dispatch/Dispatch.h"
#include "sim/runtime/Places.h"

namespace {

// What the game's magic-effect dispatcher sees of the load entry point, called twice.
TEST(LoadAgainstDispatcher, EveryLoadAddsTheSameSetupSinkToTheMagicEffectDispatcher) {
  // Dispatcher state outlives a test, so it is cleared here and again at the end.
  sim::ResetDispatchers();
  ::testing::internal::CaptureStdout();
  EXPECT_TRUE(SKSEPlugin_Load(nullptr));
  EXPECT_TRUE(SKSEPlugin_Load(nullptr));
  ::testing::internal::GetCapturedStdout();

  const void* magicEffect = sim::ThePlaces().magicEffectDispatcher;
  const std::vector<sim::SinkCall> calls = sim::SinkCalls();
  ASSERT_EQ(calls.size(), 2u);
  for (const sim::SinkCall& call : calls) {
    EXPECT_EQ(call.kind, sim::SinkCallKind::Add);
    EXPECT_EQ(call.dispatcher, magicEffect);
  }
  EXPECT_EQ(calls[0].sink, calls[1].sink);
  EXPECT_NE(calls[0].sink, nullptr);
  // The list keeps duplicates: two loads leave the one sink in it twice.
  EXPECT_EQ(sim::SinksOf(magicEffect), (std::vector<const void*>{calls[0].sink, calls[0].sink}));
  EXPECT_TRUE(sim::SinksOf(sim::ThePlaces().combatDispatcher).empty());
  sim::ResetDispatchers();
}

}  // namespace
