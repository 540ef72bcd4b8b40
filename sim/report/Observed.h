#pragma once
// What a scenario's run showed, gathered when the steps are done, for the report and the checks.
#include <string>
#include <vector>

#include "sim/extender/Extender.h"
#include "sim/recording/CombatCheck.h"
#include "sim/recording/EventRecord.h"
#include "sim/recording/PluginOutput.h"
#include "sim/recording/ScriptEvents.h"
#include "sim/scenario/GameSetup.h"
#include "sim/scenario/Scenario.h"
#include "sim/script/ScriptMachine.h"
#include "sim/world/World.h"

namespace sim::game {

struct StepOutcome {
  const Step* step;
  std::string shown;  // "true", "3 sink calls"
  std::string fault;  // what differs from the step's expectation
};

struct Observed {
  Game game;  // the records the scenario named, as built
  std::vector<StepOutcome> steps;
  LogFile log;
  std::vector<std::string> console;
  DescriptorWords descriptor{};
  bool descriptorGuardIntact = true;
  unsigned handleCalls = 0;
  std::vector<std::string> sinkCalls;
  std::vector<std::string> magicEffectSinks;
  std::vector<std::string> combatSinks;
  EventRecord events;    // the script events queued
  CombatChecks reasons;  // every combat event against the reference
  ScriptCounts counts;
  World::Seen world;              // the calls counted
  ScriptBalances balancesBefore;  // when the game was built
  ScriptBalances balancesAfter;   // when the steps were done
  std::vector<std::string> machineErrors;
  std::uint32_t raisesLeft = 0;  // of the constructions the scenario made raise
};

// After a crash: the steps done and the one `running` (none if none was), the plugin's log and
// standard output as they stand.
void ReportRunSoFar(const Scenario& scenario, const Observed& seen, const Step* running);
// Prints what the plugin did for a person to read.
void Report(const Scenario& scenario, const Observed& seen);
// Prints each expectation not met; returns 0 when all are met, else 1.
int Check(const Scenario& scenario, const Observed& seen);

}  // namespace sim::game
