#pragma once
// What the reader's tests build their files from: the smallest file that reads, an actor, and a
// file refused with the place and words it must name.
#include <ostream>
#include <string>

namespace reader_cases {

const std::string kStart = "[[step]]\ndo = \"query\"\n";
const std::string kBandit = "[[actor]]\nname = \"bandit\"\n";
const std::string kCombat = kBandit + "[[step]]\ndo = \"combat\"\nactor = \"bandit\"\n";

struct Refused {
  const char* name;
  std::string text;
  std::string where;  // "input.toml:3:" or "input.toml:" for the file as a whole
  std::string what;
};

inline std::ostream& operator<<(std::ostream& out, const Refused& c) { return out << c.name; }

}  // namespace reader_cases
