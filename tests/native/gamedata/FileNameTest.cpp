#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "gamedata/FileName.h"
#include "gamedata/FormIds.h"
#include "host/ModList.h"

namespace {

struct NameCase {
  const char* listed;  // as the mod list's entry holds it
  bool matches;
};

// The entry's name field, whole, as the mod list keeps it: the word compare reads past the NUL.
bool Matches(const KnownFileName& known, const char* wanted, const NameCase& c,
             const char* afterNul = "") {
  ModEntry entry{};
  std::strcpy(entry.name, c.listed);
  std::strcpy(entry.name + std::strlen(c.listed) + 1, afterNul);
  EXPECT_EQ(SameFileName(entry.name, wanted), c.matches) << "the byte-wise compare disagrees";
  return known.Matches(entry.name);
}

// The name with one of its first four bytes changed, and with all four: alike from the second
// word on, so that a compare that passes over the first word takes them.
std::vector<std::string> FirstWordChanged(const std::string& name) {
  const auto other = [](char c) { return c == 'X' || c == 'x' ? 'Y' : 'X'; };
  std::vector<std::string> changed;
  std::string all = name;
  for (std::size_t i = 0; i < 4 && i < name.size(); ++i) {
    changed.push_back(name);
    changed.back()[i] = other(name[i]);
    all[i] = other(name[i]);
  }
  changed.push_back(all);
  return changed;
}

// Four bytes at a time, a name known at build time compares as SameFileName does.
TEST(KnownFileName, ComparesAsSameFileName) {
  const NameCase plugin[] = {
      {"Velkarn.esp", true},      // as written
      {"VELKARN.ESP", true},      // ASCII letters in either case
      {"vElKaRn.EsP", true},      // mixed
      {"Velkarn.es", false},      // shorter, ends inside the last word
      {"Velkarn.", false},        // ends at a word's end
      {"Velkarn.esp2", false},    // longer
      {"Velkarn\016esp", false},  // '.' less bit 5
      {"Velk\xC1rn.esp", false},  // Latin letters are not folded
      {"Velk\xE1rn.esp", false},  // in either case
      {"Velkxxxx.esp", false},    // first word alike only
      {"Velkarn.esq", false},     // all but the last byte alike
      {"", false},                // empty
  };

  for (const NameCase& c : plugin) {
    SCOPED_TRACE(c.listed);
    EXPECT_EQ(Matches(kPluginFile, kPluginFileName, c), c.matches);
    EXPECT_EQ(Matches(kPluginFile, kPluginFileName, c, "garbage"), c.matches);
  }
  // Eleven bytes with the NUL: the last word's fourth byte lies past the name.
  const NameCase base[] = {
      {"Skyrim.esm", true},
      {"SKYRIM.ESM", true},
      {"Skyrim.es", false},
      {"Skyrim.esmX", false},
  };
  for (const NameCase& c : base) {
    SCOPED_TRACE(c.listed);
    EXPECT_EQ(Matches(kBaseGameFile, kBaseGameFileName, c), c.matches);
    EXPECT_EQ(Matches(kBaseGameFile, kBaseGameFileName, c, "X"), c.matches);
  }
  for (const std::string& name : FirstWordChanged(kPluginFileName)) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(Matches(kPluginFile, kPluginFileName, {name.c_str(), false}));
  }
  for (const std::string& name : FirstWordChanged(kBaseGameFileName)) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(Matches(kBaseGameFile, kBaseGameFileName, {name.c_str(), false}));
  }
}

}  // namespace
