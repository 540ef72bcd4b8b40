// The mod's file names and local ids, each pinned to what the mod's data holds. The rest of the
// tree reads them from gamedata/FormIds.h and follows a change there; the mod's data does not,
// so this test alone fails and says which value changed. Registered as a test of its own
// (data-contract), apart from the other native tests.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "gamedata/FormIds.h"

namespace {

std::string Hex(std::uint32_t id) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%06X", static_cast<unsigned>(id));
  return text;
}

void ExpectName(const char* field, const std::string& built, const std::string& data,
                const std::string& holds) {
  EXPECT_EQ(built, data) << field << " in gamedata/FormIds.h is \"" << built
                         << "\", but the mod's data names its file \"" << data << "\" (" << holds
                         << "): a DLL built so looks for a file the game does not load";
}

void ExpectLocalId(const char* field, std::uint32_t built, std::uint32_t data,
                   const std::string& form) {
  EXPECT_EQ(Hex(built), Hex(data))
      << field << " in gamedata/FormIds.h is " << Hex(built) << ", but the mod's data has " << form
      << " at local id " << Hex(data) << ": a DLL built so looks for a form that is not there";
}

TEST(DataContract, PluginFileName) {
  ExpectName("kPluginFileName", kPluginFileName, "Velkarn.esp",
             "the marker and the controller quest");
}

TEST(DataContract, BaseGameFileName) {
  ExpectName("kBaseGameFileName", kBaseGameFileName, "Skyrim.esm", "the keyword");
}

TEST(DataContract, KeywordLocalId) {
  ExpectLocalId("kKeywordLocalId", kKeywordLocalId, 0x035D59, "the keyword in Skyrim.esm");
}

TEST(DataContract, MarkerLocalId) {
  ExpectLocalId("kMarkerLocalId", kMarkerLocalId, 0x3883, "the marker in Velkarn.esp");
}

TEST(DataContract, ControllerQuestLocalId) {
  ExpectLocalId("kControllerQuestLocalId", kControllerQuestLocalId, 0x3884,
                "the controller quest in Velkarn.esp");
}

}  // namespace
