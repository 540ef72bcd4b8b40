// The instructions the plugin's DLL itself executes per combat event, counted in the fake game
// process: the shipped DLL is loaded and set up as the game would, and the combat handler is
// called single-stepped for an event that ends each way it can (StepCounter.h).
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "gamedata/FormIds.h"
#include "sim/counter/StepCounter.h"
#include "sim/dispatch/Dispatch.h"
#include "sim/extender/Extender.h"
#include "sim/process/GameImage.h"
#include "sim/process/PluginModule.h"
#include "sim/recording/ModListWatch.h"
#include "sim/recording/PluginOutput.h"
#include "sim/reference/CombatReference.h"
#include "sim/runtime/Conventions.h"
#include "sim/runtime/Layout.h"
#include "sim/runtime/Places.h"
#include "sim/script/ScriptMachine.h"
#include "sim/world/World.h"

namespace sim::game {
namespace {

constexpr const char* kUsage =
    "usage: CountGame.exe [--plugin PATH] [--symbols FILE] [--profile]\n";

// A game with both files in the mod list, an actor and the controller quest.
struct Shape {
  bool actor = true;
  bool npc = true;
  bool watchedRace = true;     // the race carries the keyword, after its other keywords
  unsigned otherKeywords = 2;  // the race's keywords besides the watched one
  unsigned addedForms = 0;     // the actor's added forms; the last is the marker
  bool questRunning = true;
  bool scriptObject = false;    // the game holds the actor's script object (lock count 1)
  unsigned filesBeforeGap = 0;  // files after the base game's and then a node without an entry,
                                // so that the plugin's file has no position and its ids stay
                                // unresolved
};

struct Measure {
  const char* name;
  Shape shape;
  Reason ends;  // the way the row's event must end, which the fake game's reference confirms
};

const Measure kMeasures[] = {
    {"no_actor", {.actor = false}, Reason::NoSourceActor},
    {"not_an_npc", {.npc = false}, Reason::NotAnNpc},
    {"race_without_keyword_2", {.watchedRace = false}, Reason::RaceWithoutKeyword},
    {"race_without_keyword_10",
     {.watchedRace = false, .otherKeywords = 10},
     Reason::RaceWithoutKeyword},
    {"marker_present_2", {.addedForms = 2}, Reason::Marker},
    {"marker_present_10", {.addedForms = 10}, Reason::Marker},
    {"quest_not_running", {.questRunning = false}, Reason::QuestFlagBit0Clear},
    {"accepted", {.scriptObject = true}, Reason::Sent},
    // Velkarn.esp has no position: no marker id, and no controller quest to look up.
    {"uncached_walk_4", {.filesBeforeGap = 4}, Reason::NoControllerQuest},
    {"uncached_walk_12", {.filesBeforeGap = 12}, Reason::NoControllerQuest},
};

// Symbols of the plugin's DLL as offsets from its base, sorted; each runs to the next.
using Symbols = std::map<std::uint32_t, std::string>;

bool ReadSymbols(const char* path, Symbols& symbols) {
  std::ifstream file(path);
  if (!file) return false;
  std::uint32_t offset = 0;
  std::string name;
  while (file >> std::hex >> offset >> name) symbols[offset] = name;
  return true;
}

std::string SymbolAt(const Symbols& symbols, std::uint32_t offset) {
  auto it = symbols.upper_bound(offset);
  if (it == symbols.begin()) return "?";
  return std::prev(it)->second;
}

struct Result {
  std::uint64_t low = 0, high = 0;                  // over the events counted
  std::map<std::string, std::uint64_t> byFunction;  // of the last event, with --symbols
};

Actor* BuildActor(const Shape& shape, World& world, TESForm* keyword, TESForm* marker) {
  if (!shape.actor) return nullptr;
  if (!shape.npc) return world.NewActor(world.NewForm(0xFF100000));
  std::vector<TESForm*> keywords;
  for (unsigned i = 0; i < shape.otherKeywords; ++i)
    keywords.push_back(world.NewForm(0xFF100100 + i));
  if (shape.watchedRace) keywords.push_back(keyword);
  TESRace* race = world.NewRace();
  world.GiveKeywords(race, keywords);
  Actor* actor = world.NewActor(reinterpret_cast<TESForm*>(world.NewNpc(race)));
  if (shape.addedForms > 0) {
    std::vector<TESForm*> forms;
    for (unsigned i = 1; i < shape.addedForms; ++i) forms.push_back(world.NewForm(0xFF100200 + i));
    forms.push_back(marker);
    world.SetAddedForms(actor, forms);
  }
  return actor;
}

TESQuest* gQuest = nullptr;  // the controller quest of the game last built

Actor* BuildGame(const Shape& shape) {
  World& world = TheWorld();
  world.Reset();
  world.keepSeen = false;
  world.AddModFile(kBaseGameFileName);
  for (unsigned i = 0; i < shape.filesBeforeGap; ++i) {
    world.AddModFile(("Extra" + std::to_string(i) + ".esp").c_str());
  }
  if (shape.filesBeforeGap > 0) world.AddEntrylessNode();
  world.AddModFile(kPluginFileName);
  TESForm* keyword = world.NewForm(world.IdIn(kBaseGameFileName, kKeywordLocalId));
  TESForm* marker = world.NewForm(world.IdIn(kPluginFileName, kMarkerLocalId));
  TESQuest* quest = world.NewQuest(world.IdIn(kPluginFileName, kControllerQuestLocalId), 1);
  if (!shape.questRunning) World::SetQuestWords(quest, {0, 0, 1});
  gQuest = quest;
  Actor* actor = BuildActor(shape, world, keyword, marker);

  Script& script = TheScript();
  script.Reset();
  script.tuning() =
      ScriptTuning{.keepCalls = false, .keepEvents = false, .lingerInHandleRefs = false};
  if (shape.scriptObject) script.AddObject(actor, 1);
  return actor;
}

// Loads the plugin and sets it up as the game does: query, load, the first magic-effect event.
// Returns the combat sink it installed, or none.
void* StartPlugin(PluginModule& plugin, const std::string& path, std::string& problem) {
  ResetDispatchers();
  TheExtender().Configure({});
  problem = plugin.Open(path);
  if (!problem.empty()) return nullptr;
  if (!plugin.Query(TheExtender().Interface(), TheExtender().Descriptor()) ||
      !plugin.Load(TheExtender().Interface())) {
    problem = "the plugin refused to start";
    return nullptr;
  }
  const std::uint32_t record[4] = {};
  Deliver(ThePlaces().magicEffectDispatcher, record);
  const std::vector<const void*> sinks = SinksOf(ThePlaces().combatDispatcher);
  if (sinks.size() != 1) {
    problem = "the plugin installed no combat sink";
    return nullptr;
  }
  return const_cast<void*>(sinks[0]);
}

struct Sent {
  unsigned events = 0;
  ObjectHandle target = 0;
};
Sent gSent;

void NoteEvent(const QueuedEvent& event) {
  ++gSent.events;
  gSent.target = event.target;
}

// One more event, not counted: it must end as the row says, and the plugin must do what the
// fake game's reference says for it (an event queued to the first alias or none, the lookups and
// casts on the way), or the row's figure would be that of another path.
bool EndsAsTheRowSays(const Measure& measure, const Actor* actor, CombatReference& reference,
                      const std::function<void()>& handle, std::string& problem) {
  const Prediction p = reference.Predict(TheWorld(), actor);
  if (p.verdict.reason != measure.ends) {
    problem = "the row's event ends at \"" + ReasonText(p.verdict) + "\", not at \"" +
              ReasonText({measure.ends, measure.ends == Reason::Sent ? 1u : 0u}) + "\"";
    return false;
  }
  gSent = {};
  TheScript().tuning().onEvent = NoteEvent;
  const World::ThreadCalls before = World::CallsOnThisThread();
  ModListWatch watch(TheWorld().DataHandlerPage());
  handle();
  const bool walked = watch.Read();
  // Off before the counted events, which single-step, and before the next row's world.
  TakeOffModListGuard();
  const World::ThreadCalls after = World::CallsOnThisThread();
  TheScript().tuning().onEvent = nullptr;
  const bool sends = p.verdict.reason == Reason::Sent;
  const bool toFirstAlias =
      !sends || gSent.target == Script::HandleOf(World::AliasOf(gQuest, 0), kEventTargetType);
  if (gSent.events == (sends ? 1u : 0u) && toFirstAlias && walked == (p.walks > 0) &&
      after.lookups - before.lookups == p.lookups &&
      after.lookedUp - before.lookedUp == p.lookedUp && after.casts - before.casts == p.casts) {
    return true;
  }
  problem = "the reference gives \"" + ReasonText(p.verdict) + "\" after lookups " +
            std::to_string(p.lookups) + ", casts " + std::to_string(p.casts) +
            (p.walks > 0 ? ", reading the mod list" : ", not reading the mod list") +
            "; the plugin queued " + std::to_string(gSent.events) + " events" +
            (toFirstAlias ? "" : " (not to the first alias)") + " after lookups " +
            std::to_string(after.lookups - before.lookups) + ", casts " +
            std::to_string(after.casts - before.casts) +
            (walked ? ", reading the mod list" : ", not reading the mod list");
  return false;
}

// Two events first, so that what is done once (ids resolved, the event name built) is done.
constexpr unsigned kWarmUps = 2;
constexpr unsigned kCounted = 3;

bool Run(const Measure& measure, const std::string& path, const Symbols& symbols, Result& result,
         std::string& problem, bool& wrongPath) {
  Actor* actor = BuildGame(measure.shape);
  PluginModule plugin;
  void* sink = StartPlugin(plugin, path, problem);
  if (!sink) return false;
  namespace L = sim::layout;
  alignas(4) unsigned char event[L::combat_event::kSize];
  L::WritePointer(event, L::combat_event::kSource, actor);
  L::Write(event, L::combat_event::kTarget, std::uint32_t{0xA5A5A5A5});
  L::Write(event, L::combat_event::kState, std::uint32_t{1});
  void* dispatcher = ThePlaces().combatDispatcher;
  // As the dispatcher does: slot 1 of the sink, the sink in ECX.
  auto handle = [&] { CallSlotOf<std::uint32_t>(sink, 1, event, dispatcher); };
  // The reference keeps the ids the warm-ups resolve, as the plugin does.
  CombatReference reference;
  reference.SetupSinkCalled(TheWorld());
  for (unsigned i = 0; i < kWarmUps; ++i) {
    reference.Predict(TheWorld(), actor);
    handle();
  }
  wrongPath = !EndsAsTheRowSays(measure, actor, reference, handle, problem);
  if (wrongPath) return false;
  {
    StepCounter counter(plugin.Handle());
    for (unsigned i = 0; i < kCounted; ++i) {
      const std::uint64_t steps = counter.Count(handle);
      result.low = i == 0 ? steps : std::min(result.low, steps);
      result.high = std::max(result.high, steps);
    }
    if (!symbols.empty()) {
      for (std::uint32_t offset : counter.Trace()) ++result.byFunction[SymbolAt(symbols, offset)];
    }
  }
  plugin.Close();
  return true;
}

std::string Figure(double value) {
  char text[32];
  std::snprintf(text, sizeof text, value == std::floor(value) ? "%.0f" : "%.1f", value);
  return text;
}

std::string Range(const Result& r) {
  if (r.low == r.high) return std::to_string(r.low);
  return std::to_string(r.low) + "-" + std::to_string(r.high);
}

void PrintTable(std::map<std::string, Result>& r, bool withLock) {
  auto per = [&](const char* small, const char* large, double units) {
    return Figure((double(r[large].low) - double(r[small].low)) / units);
  };
  std::printf("| way the event ends | instructions in Velkarn.dll |\n|---|---|\n");
  std::printf("| no source actor | %s |\n", Range(r["no_actor"]).c_str());
  std::printf("| base form not an NPC | %s |\n", Range(r["not_an_npc"]).c_str());
  std::printf("| race without the keyword, 2 keywords | %s |\n",
              Range(r["race_without_keyword_2"]).c_str());
  std::printf("| each further keyword of the race | %s |\n",
              per("race_without_keyword_2", "race_without_keyword_10", 8).c_str());
  std::printf("| marker present, second of two added forms | %s |\n",
              Range(r["marker_present_2"]).c_str());
  std::printf("| each further added form before it | %s |\n",
              per("marker_present_2", "marker_present_10", 8).c_str());
  std::printf("| controller quest not running | %s |\n", Range(r["quest_not_running"]).c_str());
  std::printf("| accepted, actor's script object already there | %s |\n",
              Range(r["accepted"]).c_str());
  if (withLock) {
    // The two operations and whatever of the protocol lies apart from them.
    const char* const lockCode[] = {"LockScriptObject", "UnlockScriptObject", "LockFromAnyCount",
                                    "UnlockFromAnyCount"};
    std::uint64_t steps = 0;
    for (const auto& [function, count] : r["accepted"].byFunction) {
      for (const char* part : lockCode) {
        if (function.find(part) != std::string::npos) {
          steps += count;
          break;
        }
      }
    }
    std::printf("| uncontended lock + unlock of a script object | %llu |\n",
                static_cast<unsigned long long>(steps));
  }
  // Each event walks the list twice: for the marker's id and for the quest's.
  std::printf("| each mod-list node walked while an id cannot be cached (per walk) | %s |\n",
              per("uncached_walk_4", "uncached_walk_12", 2 * 8).c_str());
}

}  // namespace
}  // namespace sim::game

using namespace sim::game;

extern "C" __declspec(dllexport) int CountGameMain(int argc, char** argv) {
  std::string plugin = "Velkarn.dll";
  const char* symbolFile = nullptr;
  bool profile = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--plugin") == 0 && i + 1 < argc) {
      plugin = argv[++i];
    } else if (std::strcmp(argv[i], "--symbols") == 0 && i + 1 < argc) {
      symbolFile = argv[++i];
    } else if (std::strcmp(argv[i], "--profile") == 0) {
      profile = true;
    } else {
      std::fputs(kUsage, stderr);
      return 2;
    }
  }
  Symbols symbols;
  if (symbolFile && !ReadSymbols(symbolFile, symbols)) {
    std::fprintf(stderr, "count: cannot read %s\n", symbolFile);
    return 2;
  }
  if (std::string problem = PrepareGameImage(); !problem.empty()) {
    std::fprintf(stderr, "count: %s\n", problem.c_str());
    return 2;
  }
  std::map<std::string, Result> results;
  for (const Measure& measure : kMeasures) {
    ConsoleCapture quiet;  // the plugin's log lines
    quiet.Start();
    std::string problem;
    bool wrongPath = false;
    const bool ran = Run(measure, plugin, symbols, results[measure.name], problem, wrongPath);
    quiet.Stop();
    if (!ran) {
      std::fprintf(stderr, "count: %s: %s\n", measure.name, problem.c_str());
      return wrongPath ? 1 : 2;
    }
  }
  if (profile) {
    for (const auto& [name, result] : results) {
      std::printf("%s: %s\n", name.c_str(), Range(result).c_str());
      for (const auto& [function, steps] : result.byFunction) {
        std::printf("  %6llu  %s\n", static_cast<unsigned long long>(steps), function.c_str());
      }
    }
    std::printf("\n");
  }
  PrintTable(results, !symbols.empty());
  return 0;
}
