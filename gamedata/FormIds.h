#pragma once
#include <cstdint>

#include "gamedata/FileName.h"
#include "host/Types.h"

// The files and local ids of the forms the plugin works with.
inline constexpr char kPluginFileName[] = "Velkarn.esp";
inline constexpr char kBaseGameFileName[] = "Skyrim.esm";
inline constexpr KnownFileName kPluginFile(kPluginFileName);
inline constexpr KnownFileName kBaseGameFile(kBaseGameFileName);

constexpr std::uint32_t kControllerQuestLocalId = 0x3884;
constexpr std::uint32_t kMarkerLocalId = 0x3883;
constexpr std::uint32_t kKeywordLocalId = 0x035D59;

// Never 0 for the non-zero local ids above, so 0 can mark an id not resolved yet.
constexpr FormId MakeFormId(ModIndex index, std::uint32_t localId) {
  return (FormId(index) << 24) | localId;
}
