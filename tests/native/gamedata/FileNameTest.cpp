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

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// The cases for a name, made from the name itself: its letters in other cases, every shorter
// and a longer name, and names that differ from it in one byte: bit 5, which folds letters
// only, and bit 7, which makes a letter no ASCII letter.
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

// Both ways round, against the name field whole as the mod list keeps it: what follows the NUL
// is no part of the name.
TEST(SameFileName, IgnoresTheCaseOfAsciiLettersOnly) {
  for (const char* name : {kPluginFileName, kBaseGameFileName}) {
    for (const NameCase& c : CasesFor(name)) {
      SCOPED_TRACE(std::string(name) + ": " + c.what + ", \"" + c.listed + "\"");
      ModEntry entry{};
      std::strcpy(entry.name, c.listed.c_str());
      std::strcpy(entry.name + c.listed.size() + 1, "garbage");
      EXPECT_EQ(SameFileName(entry.name, name), c.matches);
      EXPECT_EQ(SameFileName(name, entry.name), c.matches);
    }
  }
}

}  // namespace
