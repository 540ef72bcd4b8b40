#pragma once
// A scenario: what the script extender hands the plugin, the game's data and script machine, what
// happens in the game, and what the run must show. Read from a TOML file; see
// sim/scenarios/default.toml for a commented example.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sim/extender/Extender.h"
#include "sim/reference/CombatReasons.h"

namespace sim::game {

// A form a scenario names: one of a file, one of no file (made at run time), or a none pointer.
struct FormName {
  enum class Kind { OfFile, Other, None } kind = Kind::Other;
  std::string file;
  std::uint32_t localId = 0;
  bool operator==(const FormName&) const = default;
};

struct ActorSetup {
  std::string name;
  unsigned line;
  bool npc = true;                                    // the base form is an NPC base
  std::optional<std::vector<FormName>> raceKeywords;  // none: the race has no keyword component
  std::optional<std::uint32_t> raceKeywordCount;      // the component's count, if not the array's
  std::vector<FormName> addedForms;                   // kept as an array
  std::optional<FormName> singleAddedForm;            // kept in the list's data word itself
  // The list's words where they differ from what the forms give: count, allocation word, and
  // a data word that is none.
  std::optional<std::uint32_t> addedCount;
  std::optional<std::uint32_t> addedAllocation;
  bool addedDataNone = false;
  std::uint32_t scriptObject = 0;  // lock count of an object the game holds
};

struct QuestSetup {
  std::uint16_t flags = 0x0001;
  std::uint32_t state = 0;
  std::uint32_t aliases = 1;
};

struct WorldSetup {
  std::vector<std::string> loadOrder;  // "" is a node without an entry
  std::vector<ActorSetup> actors;
  std::optional<QuestSetup> quest;  // the controller quest; none: not in the game
  // The first this many constructions of a FixedString raise the game's C++ exception.
  std::uint32_t fixedStringRaises = 0;
};

enum class StepKind { Query, Load, MagicEffect, Combat, Quest, LoadOrder, Unload };

// Combat states of a step: one value for every event, or each event its number in the step.
struct CombatState {
  bool serial = false;
  std::uint32_t value = 0;
};

// A combat record the game never sends, handed to the plugin to see it fault and the crash
// report say where: a source actor at memory that is not mapped, or a copy of the step's actor
// whose added-form array is there; or the step's actor as it is while the controller quest's
// first alias is there, which the plugin hands on to the game's handle policy.
enum class CorruptRecord { None, SourceActor, AddedForms, Alias };

struct Step {
  StepKind kind;
  unsigned line;                            // in the scenario file, for the report
  std::optional<bool> result;               // query, load: the result the plugin must give
  std::optional<unsigned> delivered;        // magic-effect, combat: sink calls the events make
  unsigned times = 1;                       // magic-effect, combat: events (per thread)
  unsigned threads = 1;                     // combat: threads delivering at once
  std::vector<std::string> actors;          // combat: source actors in turn, "" for none
  CombatState state;                        // combat
  std::optional<std::uint16_t> questFlags;  // quest: what changes
  std::optional<std::uint32_t> questState;
  std::optional<std::uint32_t> questAliases;
  std::vector<std::string> loadOrder;  // load-order: the files from now on, "" for no entry
  // combat: one such record instead of the step's events
  CorruptRecord corrupt = CorruptRecord::None;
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
  std::optional<std::vector<std::string>> sinkCalls;     // "add combat sink2", in the order made
  std::optional<std::vector<std::string>> scriptEvents;  // see ScriptEvents.h, in queue order
  std::map<std::string, unsigned> scriptEventsOf;        // actor name: events queued for it
  std::map<std::string, unsigned> counts;                // counter name (CountNames()): calls
  // actor name ("" for none): the distinct reasons of its combat events, in the order first seen
  std::map<std::string, std::vector<Verdict>> reasons;
};

struct Scenario {
  std::string file;
  std::string about;
  ExtenderSettings extender;
  WorldSetup world;
  std::vector<Step> steps;
  Expectations expect;
};

// Reads a scenario file's text; `file` names it in the messages. Returns false with a message
// naming the file, line and field when the text is malformed, asks for more than the fake game's
// limits (ScenarioLimits.h) or could not run to its end (a step after the unload step); the
// message is a few lines at most, the file's text in it escaped (ShownText.h).
bool ReadScenarioText(const std::string& file, std::string_view text, Scenario& scenario,
                      std::string& error);

const char* StepName(StepKind kind);

}  // namespace sim::game
