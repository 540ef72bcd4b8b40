/*
 * Checks the fake extender: the record it hands to a plugin, its count of handle calls, and the
 * guard behind the plugin descriptor. Both tests use one shared object, so each starts with
 * Configure.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "host/ExtenderInterface.h"
#include "sim/extender/Extender.h"

namespace {

TEST(Extender, HandsOutTheConfiguredRecordAndCountsHandleCalls) {
  sim::Extender& skse = sim::TheExtender();
  skse.Configure({.runtimeVersion = 0x09200001, .isEditor = 1, .pluginHandle = 0x1234});

  const ExtenderInterface* i = skse.Interface();
  EXPECT_EQ(i->runtimeVersion, 0x09200001u);
  EXPECT_EQ(i->isEditor, 1u);
  EXPECT_EQ(skse.HandleCalls(), 0u);
  EXPECT_EQ(i->GetPluginHandle(), 0x1234u);
  EXPECT_EQ(i->GetPluginHandle(), 0x1234u);
  EXPECT_EQ(skse.HandleCalls(), 2u);

  // An empty configuration clears the call count and makes the handle 1.
  skse.Configure({});
  EXPECT_EQ(skse.HandleCalls(), 0u);
  EXPECT_EQ(skse.Interface()->GetPluginHandle(), 1u);
}

TEST(Extender, DescriptorStartsUnwrittenAndItsGuardShowsAnOverrun) {
  sim::Extender& skse = sim::TheExtender();
  skse.Configure({});
  PluginDescriptor* d = skse.Descriptor();
  EXPECT_EQ(d->infoVersion, sim::kUnwritten);
  EXPECT_EQ(d->version, sim::kUnwritten);
  EXPECT_TRUE(skse.GuardIntact());

  *d = PluginDescriptor{1, "name", 1};
  EXPECT_TRUE(skse.GuardIntact());
  const std::uint32_t past = 0;
  // These four bytes start right behind the descriptor, so they land in the guard.
  std::memcpy(reinterpret_cast<unsigned char*>(d) + sizeof *d, &past, sizeof past);
  EXPECT_FALSE(skse.GuardIntact());
}

}  // namespace
