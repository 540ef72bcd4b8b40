/*
 * Lays out the two records that pass between the script extender and the plugin, with assertions
 * that stop the build if a checked field moves from its offset.
 */
#pragma once
#include <cstddef>
#include <cstdint>

#include "host/Conventions.h"

// The script extender's record handed to both entry points; only read.
struct ExtenderInterface {
  // Holds its place so that the fields after it keep their offsets.
  std::uint32_t hostField0;                    // 00
  std::uint32_t runtimeVersion;                // 04
  std::uint32_t hostField8;                    // 08
  std::uint32_t isEditor;                      // 0C
  std::uint32_t hostField10;                   // 10
  // Five four-byte fields come before it, hence 0x14.
  std::uint32_t(VK_CDECL* GetPluginHandle)();  // 14
};
static_assert(offsetof(ExtenderInterface, runtimeVersion) == 0x04);
static_assert(offsetof(ExtenderInterface, isEditor) == 0x0C);
static_assert(offsetof(ExtenderInterface, GetPluginHandle) == 0x14);

// Filled by the query entry point.
struct PluginDescriptor {
  std::uint32_t infoVersion;  // 00
  const char* name;           // 04
  std::uint32_t version;      // 08
};
static_assert(offsetof(PluginDescriptor, name) == 0x04);
static_assert(offsetof(PluginDescriptor, version) == 0x08);
// Three four-byte fields make 0x0C, which holds only where pointers are 32 bits wide.
static_assert(sizeof(PluginDescriptor) == 0x0C);

constexpr std::uint32_t kRuntime_1_9_32_0 = 0x09200000;
