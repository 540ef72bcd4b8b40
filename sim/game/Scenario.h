#pragma once
// A scenario: what the script extender hands the plugin, what happens in the game, and what the
// run must show. Read from a TOML file; see sim/scenarios/default.toml for a commented example.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "sim/Extender.h"

namespace sim::game {

enum class StepKind { Query, Load, MagicEffect, Combat, Unload };

struct Step {
  StepKind kind;
  unsigned line;                          // in the scenario file, for the report
  std::optional<bool> result;             // query, load: the result the plugin must give
  std::optional<unsigned> delivered;      // magic-effect, combat: sink calls the event makes
  std::uint32_t combatState = 0;          // combat: the event's state word
};

struct DescriptorExpectation {
  std::uint32_t infoVersion;
  std::string name;
  std::uint32_t version;
};

// Each item is checked only when the scenario names it.
struct Expectations {
  std::optional<std::vector<std::string>> log;      // lines of Velkarn.log; a missing file has none
  std::optional<std::vector<std::string>> console;  // lines the plugin printed on standard output
  std::optional<DescriptorExpectation> descriptor;
  std::optional<unsigned> handleCalls;
  std::optional<std::vector<std::string>> magicEffectSinks;  // sink labels, see ScenarioRun.h
  std::optional<std::vector<std::string>> combatSinks;
  std::optional<std::vector<std::string>> sinkCalls;  // "add combat sink2", in the order made
};

struct Scenario {
  std::string file;
  std::string about;
  ExtenderSettings extender;
  std::vector<Step> steps;
  Expectations expect;
};

// Returns false with a message naming the file, line and field when the text is malformed.
bool ReadScenario(const std::string& file, Scenario& scenario, std::string& error);

const char* StepName(StepKind kind);

}  // namespace sim::game
