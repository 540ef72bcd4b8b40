#pragma once
// The game's calls that a scenario can count, by the names a scenario file uses.
#include <cstdint>
#include <string>
#include <vector>

#include "sim/script/ScriptMachine.h"
#include "sim/world/World.h"

namespace sim::game {

struct Counter {
  const char* name;
  std::uint64_t (*read)(const ScriptCounts& script, const World::Seen& world);
};

const std::vector<Counter>& Counters();
// The counter of that name, or none.
const Counter* FindCounter(const std::string& name);

}  // namespace sim::game
