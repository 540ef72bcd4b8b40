#pragma once
// Every combat event of a run held against the fake game's reading of the rules
// (CombatReference.h): what the plugin did, queued events and calls into the game, must be what
// the reference says, and each step tells its reasons per actor with their counts. The record
// grows with the actors and reasons of each step, not with the events.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "sim/recording/ModListWatch.h"
#include "sim/reference/CombatReasons.h"
#include "sim/reference/CombatReference.h"
#include "sim/scenario/GameSetup.h"
#include "sim/world/World.h"

namespace sim::game {

// Disagreements described one by one; the rest are counted.
constexpr std::size_t kDisagreementsKept = 10;

struct ReasonCount {
  std::string actor;  // "" for events without a source actor
  Verdict verdict;
  std::uint64_t count = 0;
  std::string detail;  // what the rule looked for and found, at the first such event
};

struct StepReasons {
  unsigned line = 0;
  std::vector<ReasonCount> counts;  // in the order first seen
};

struct CombatChecks {
  std::vector<StepReasons> steps;  // the combat steps, in order
  // The distinct reasons of each actor's events, in the order first seen.
  std::map<std::string, std::vector<Verdict>> byActor;
  std::uint64_t compared = 0;
  std::uint64_t disagreements = 0;
  std::vector<std::string> disagreementsKept;
};

// From now on, the events delivered are checked against `game`, which must outlive the run.
void StartCombatChecks(const Game& game);
// A magic-effect event reached a sink: the plugin's set-up has run.
void SetupSinkCalled();
// The events from here on belong to the combat step at `line`.
void StartCombatStep(unsigned line);
CombatChecks RecordedCombatChecks();

// One combat event on its way through the dispatcher, on the calling thread. A record whose
// source is no actor of the game (a corrupt record handed on purpose) is not judged.
class CheckedDelivery {
 public:
  // With `watchWalks`, whether the plugin reads the mod list is held against the reference too;
  // only one thread may deliver meanwhile (ModListWatch.h).
  CheckedDelivery(const Actor* actor, bool watchWalks);
  // After the delivery: the sink calls it made, the script events queued meanwhile and how many
  // of them were sound and for the event's actor and state, and the game exceptions caught in
  // its sink calls. A sink call that raised sends nothing; only an event to be sent raises, as
  // only a send constructs the event name.
  void Compare(std::uint64_t sinkCalls, std::uint64_t queued, std::uint64_t queuedSound,
               std::uint64_t raised);

 private:
  const Actor* actor_;
  bool judged_;
  Prediction prediction_;
  World::ThreadCalls before_;
  std::optional<ModListWatch> watch_;
};

// The lines of a step's reasons as the report prints them: "bandit: sent to alias 1 x3", each
// followed by its detail, indented, where it has one.
std::vector<std::string> ReasonLines(const CombatChecks& checks, unsigned line);
// Each combat event the reference disagrees with, as far as described, and how many more.
std::vector<std::string> Disagreements(const CombatChecks& checks);
// The distinct reasons of an actor's events ("" for none) as pinned in expect.reasons:
// "\"sent to alias 1\", \"race without the keyword\"", or "(no event)".
std::string ReasonsText(const std::vector<Verdict>& verdicts);
std::string ReasonsOf(const CombatChecks& checks, const std::string& actor);

}  // namespace sim::game
