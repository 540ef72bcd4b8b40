/*
 * Turns a read scenario into records of the shared world and script machine, and later changes the
 * load order or quest in place. BuildGame resets the world, lists the files, then makes forms,
 * actors and quest, and resets the script machine before giving actors their script objects. A
 * FormMaker living for one build hands out the forms, so a form named in several places is one
 * record. Game keeps the pointers by which later steps find the actors and quest.
 */
#include "sim/scenario/GameSetup.h"

#include "gamedata/FormIds.h"
#include "sim/script/ScriptMachine.h"
#include "sim/world/FileNames.h"
#include "sim/world/World.h"

namespace sim::game {
namespace {

// Forms of no file get ids in a range of their own, apart from the world's run-time records.
constexpr FormId kFirstOtherId = 0xFF100000;
// The top byte of a form id is its file's position, and 0xFF there marks run-time forms, so
// positions 0 to 0xFE can be named.
constexpr std::size_t kFirstPositionWithoutIds = 0xFF;

class FormMaker {
 public:
  explicit FormMaker(World& world) : world_(world) {}

  // One record for each form of a file, however often it is named.
  TESForm* Make(const FormName& name) {
    switch (name.kind) {
      case FormName::Kind::None:
        return nullptr;
      case FormName::Kind::Other:
        return world_.NewForm(nextOther_++);
      case FormName::Kind::OfFile:
        break;
    }
    // The id is the key, so two spellings that resolve to one id share a record. A null
    // placeholder goes in first, and the form is made only when the key was new.
    const FormId id = world_.IdIn(name.file.c_str(), name.localId);
    auto [it, added] = ofFiles_.try_emplace(id, nullptr);
    if (added) it->second = world_.NewForm(id);
    return it->second;
  }

  // The form of the file, when the file stands where a form id can name it; else none.
  TESForm* MakeIfIdentified(const char* file, std::uint32_t localId, const WorldSetup& setup) {
    // Entries without a file take up a position in this count too.
    for (std::size_t i = 0; i < setup.loadOrder.size() && i < kFirstPositionWithoutIds; ++i) {
      if (sim::SameFileName(setup.loadOrder[i], file)) {
        return Make(FormName{FormName::Kind::OfFile, file, localId});
      }
    }
    return nullptr;
  }

  std::vector<TESForm*> Make(const std::vector<FormName>& names) {
    std::vector<TESForm*> forms;
    for (const FormName& name : names) forms.push_back(Make(name));
    return forms;
  }

 private:
  World& world_;
  std::map<FormId, TESForm*> ofFiles_;
  FormId nextOther_ = kFirstOtherId;
};

Actor* BuildActor(const ActorSetup& setup, World& world, FormMaker& forms) {
  TESForm* base = nullptr;
  if (setup.npc) {
    TESRace* race = world.NewRace();
    // An empty list still gives the race a keyword component, with no keywords; an absent one
    // leaves it without a component.
    if (setup.raceKeywords) {
      BGSKeywordForm* component = world.GiveKeywords(race, forms.Make(*setup.raceKeywords));
      if (setup.raceKeywordCount) World::SetKeywordCount(component, *setup.raceKeywordCount);
    }
    base = reinterpret_cast<TESForm*>(world.NewNpc(race));
  } else {
    // A default FormName is of kind Other, so this base is a fresh run-time form and not an NPC.
    base = forms.Make(FormName{});
  }
  Actor* actor = world.NewActor(base);
  if (setup.singleAddedForm) {
    world.SetSingleAddedForm(actor, forms.Make(*setup.singleAddedForm));
  } else {
    world.SetAddedForms(actor, forms.Make(setup.addedForms));
  }
  // Must follow the setting of the forms: the words are read back and just the named ones
  // replaced, so the list can claim, say, 5 entries while its array holds 2.
  if (setup.addedCount || setup.addedAllocation || setup.addedDataNone) {
    World::AddedWords words = world.AddedWordsOf(actor);
    if (setup.addedCount) words.count = *setup.addedCount;
    if (setup.addedAllocation) words.allocation = *setup.addedAllocation;
    if (setup.addedDataNone) words.data = nullptr;
    world.SetAddedWords(actor, words);
  }
  return actor;
}

void PutLoadOrder(const std::vector<std::string>& files, World& world) {
  world.ClearModList();
  for (const std::string& file : files) {
    if (file.empty()) {
      world.AddEntrylessNode();
    } else {
      world.AddModFile(file.c_str());
    }
  }
}

}  // namespace

const std::string* Game::NameOf(const void* actor) const {
  const auto found = names.find(actor);
  return found == names.end() ? nullptr : &found->second;
}

std::string BuildGame(const Scenario& scenario, Game& game) {
  const WorldSetup& setup = scenario.world;
  World& world = TheWorld();
  world.Reset();
  PutLoadOrder(setup.loadOrder, world);
  FormMaker forms(world);
  // Around each array the words a reading one too far would meet: the keyword by the keyword
  // arrays, the marker by the added-form arrays.
  world.SetFences(forms.MakeIfIdentified(kBaseGameFileName, kKeywordLocalId, setup),
                  forms.MakeIfIdentified(kPluginFileName, kMarkerLocalId, setup));
  for (const ActorSetup& actor : setup.actors) {
    game.actors[actor.name] = BuildActor(actor, world, forms);
    game.names[game.actors[actor.name]] = actor.name;
  }
  if (setup.quest) {
    game.quest =
        world.NewQuest(world.IdIn(kPluginFileName, kControllerQuestLocalId), setup.quest->aliases);
    World::SetQuestWords(game.quest,
                         {setup.quest->flags, setup.quest->state, setup.quest->aliases});
    // Stays at the array's size when a quest step later lowers the quest's alias count.
    game.builtAliases = setup.quest->aliases;
  }
  // Cleared after the building, so that nothing counted during it shows in the run's counts.
  world.seen = {};

  Script& script = TheScript();
  script.Reset();
  script.faults().constructionRaises = setup.fixedStringRaises;
  for (const ActorSetup& actor : setup.actors) {
    if (actor.scriptObject > 0) script.AddObject(game.actors[actor.name], actor.scriptObject);
  }
  return {};
}

void ChangeLoadOrder(const Step& step) { PutLoadOrder(step.loadOrder, TheWorld()); }

void ChangeQuest(const Step& step, Game& game) {
  // Words the step doesn't name keep their present values. The scenario reader refuses a quest
  // step without a [quest], so the quest exists here.
  World::QuestWords words = World::QuestWordsOf(game.quest);
  if (step.questFlags) words.flags = *step.questFlags;
  if (step.questState) words.state = *step.questState;
  if (step.questAliases) words.aliasCount = *step.questAliases;
  World::SetQuestWords(game.quest, words);
}

}  // namespace sim::game
