#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "gamedata/FileName.h"
#include "gamedata/FormIds.h"
#include "host/ModList.h"

namespace {

struct NameCase {
  std::string listed;  // as the mod list's entry holds it
  bool matches;
  std::string what;
};

// The entry's name field, whole, as the mod list keeps it: the word compare reads past the NUL.
bool Matches(const KnownFileName& known, const char* wanted, const NameCase& c,
             const char* afterNul) {
  ModEntry entry{};
  std::strcpy(entry.name, c.listed.c_str());
  std::strcpy(entry.name + c.listed.size() + 1, afterNul);
  EXPECT_EQ(SameFileName(entry.name, wanted), c.matches) << "the byte-wise compare disagrees";
  return known.Matches(entry.name);
}

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// The cases for a known name, made from the name itself: its letters in other cases, every
// shorter and a longer name, and names that differ from it in one byte in the ways a word-wise
// compare could miss.
std::vector<NameCase> CasesFor(const std::string& name) {
  std::vector<NameCase> cases = {{name, true, "as written"}, {"", false, "empty"}};
  std::string upper = name, lower = name, mixed = name;
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (!IsLetter(name[i])) continue;
    upper[i] = static_cast<char>(name[i] & ~0x20);
    lower[i] = static_cast<char>(name[i] | 0x20);
    mixed[i] = static_cast<char>(i % 2 ? name[i] | 0x20 : name[i] & ~0x20);
  }
  cases.push_back({upper, true, "upper case"});
  cases.push_back({lower, true, "lower case"});
  cases.push_back({mixed, true, "mixed case"});
  for (std::size_t length = 1; length < name.size(); ++length) {
    cases.push_back({name.substr(0, length), false, "shorter, " + std::to_string(length)});
  }
  cases.push_back({name + "2", false, "longer"});
  for (std::size_t i = 0; i < name.size(); ++i) {
    const char byte = name[i];
    std::string changed = name;
    if (IsLetter(byte)) {
      changed[i] = static_cast<char>(byte | 0x80);  // a Latin letter: not folded, in either case
      cases.push_back({changed, false, "bit 7 set at " + std::to_string(i)});
      changed[i] = static_cast<char>(byte ^ 0x01);
      cases.push_back({changed, false, "another letter at " + std::to_string(i)});
    } else {
      changed[i] = static_cast<char>(byte ^ 0x20);  // bit 5 folds letters only
      cases.push_back({changed, false, "bit 5 changed at " + std::to_string(i)});
    }
  }
  return cases;
}

// Four bytes at a time, a name known at build time compares as SameFileName does.
TEST(KnownFileName, ComparesAsSameFileName) {
  const struct {
    const KnownFileName& known;
    const char* name;
  } knownNames[] = {{kPluginFile, kPluginFileName}, {kBaseGameFile, kBaseGameFileName}};
  for (const auto& known : knownNames) {
    for (const NameCase& c : CasesFor(known.name)) {
      SCOPED_TRACE(std::string(known.name) + ": " + c.what + ", \"" + c.listed + "\"");
      EXPECT_EQ(Matches(known.known, known.name, c, ""), c.matches);
      EXPECT_EQ(Matches(known.known, known.name, c, "garbage"), c.matches);
    }
  }
}

}  // namespace
