#pragma once
#include <cstdint>

#include "host/Types.h"

// The mod's data contract: the files and local ids of the forms the plugin works with, fixed
// when the DLL is built. This is their one place in the tree: the simulated host, the scenario
// files (through $plugin-file, $keyword-id and the like), the tests, the benchmarks and the
// build's scripts (cmake/ModData.cmake) read them from here.
// tests/native/gamedata/DataContractTest.cpp pins each to what the mod's data holds.
inline constexpr char kPluginFileName[] = "Velkarn.esp";
inline constexpr char kBaseGameFileName[] = "Skyrim.esm";

constexpr std::uint32_t kControllerQuestLocalId = 0x3884;
constexpr std::uint32_t kMarkerLocalId = 0x3883;
constexpr std::uint32_t kKeywordLocalId = 0x035D59;

// Never 0 for the non-zero local ids above, so 0 can mark an id not resolved yet.
constexpr FormId MakeFormId(ModIndex index, std::uint32_t localId) {
  return (FormId(index) << 24) | localId;
}
