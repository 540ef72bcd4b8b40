#pragma once
// How much a scenario file may ask for. Each is far above what a scenario needs and keeps the
// fake game's reading and run short and small; a file past one is refused at once. The same
// figures are given in sim/scenarios/default.toml.
#include <cstddef>
#include <cstdint>

namespace sim::game::limits {

constexpr std::size_t kFileBytes = 256 * 1024;
// Arrays and inline tables inside each other, and the parts of one dotted key or table name.
constexpr std::size_t kNesting = 16;
constexpr std::size_t kKeyParts = 16;
// Items of one list: the actors of a combat step, forms of an actor, lines expected.
constexpr std::size_t kListItems = 1000;
constexpr std::size_t kActors = 1000;
constexpr std::size_t kSteps = 10000;
// Combat events of all steps together, each step's threads times its events per thread, counted
// once for each load step before it: each load can add one more combat handler to deliver to.
constexpr std::uint64_t kEvents = 1000000;
constexpr std::uint32_t kThreads = 64;
// Threads of all combat steps together: each is started and joined anew, which takes wine most
// of a millisecond.
constexpr std::uint64_t kThreadsInAll = 4096;
constexpr std::uint32_t kMagicEffectsPerStep = 1000;

// What an error message quotes: a name or value of the file, the file's line at fault, and the
// file's own name as the command line gave it.
constexpr std::size_t kQuotedBytes = 64;
constexpr std::size_t kShownLineBytes = 100;
constexpr std::size_t kFileNameBytes = 400;

}  // namespace sim::game::limits
