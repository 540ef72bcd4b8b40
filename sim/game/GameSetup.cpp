/*
 * Puts the world a scenario describes into the shared World and Script, and notes in a Game which
 * records stand for the scenario's actors and quest. BuildGame resets each of the two before
 * filling it, and goes from mod list to actors, quest and script objects, as later stages use what
 * earlier ones made. ChangeQuest afterwards alters that same quest record when a quest step runs.
 */
#include "sim/game/GameSetup.h"

#include "gamedata/FormIds.h"
#include "sim/script/ScriptMachine.h"
#include "sim/world/World.h"

namespace sim::game {
namespace {

// Forms of no file get ids in a range of their own, apart from the world's run-time records.
constexpr FormId kFirstOtherId = 0xFF100000;

class FormMaker {
 public:
  explicit FormMaker(World& world) : world_(world) {}

  // One record for each form of a file, however often it is named.
  TESForm* Make(const FormName& name) {
    switch (name.kind) {
      case FormName::Kind::None:
        return nullptr;
      case FormName::Kind::Other:
        // A fresh id each time, so two such names are two records even when they are written
        // alike.
        return world_.NewForm(nextOther_++);
      case FormName::Kind::OfFile:
        break;
    }
    const FormId id = world_.IdIn(name.file.c_str(), name.localId);
    // Keyed by the finished id, so the same form named for two actors is one pointer. RaceCarries
    // compares keywords by pointer, and a second record with the same id would not match there.
    auto [it, added] = ofFiles_.try_emplace(id, nullptr);
    if (added) it->second = world_.NewForm(id);
    return it->second;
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
    if (setup.raceKeywords) world.GiveKeywords(race, forms.Make(*setup.raceKeywords));
    base = reinterpret_cast<TESForm*>(world.NewNpc(race));
  } else {
    base = forms.Make(FormName{});
  }
  Actor* actor = world.NewActor(base);
  // A single added form takes precedence; addedForms is then not looked at.
  if (setup.singleAddedForm) {
    world.SetSingleAddedForm(actor, forms.Make(*setup.singleAddedForm));
  } else {
    world.SetAddedForms(actor, forms.Make(setup.addedForms));
  }
  return actor;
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
  for (const std::string& file : setup.loadOrder) {
    // An empty name stands for a node without an entry. PositionOf gives no position to a file
    // behind one.
    if (file.empty()) {
      world.AddEntrylessNode();
    } else {
      world.AddModFile(file.c_str());
    }
  }
  FormMaker forms(world);
  for (const ActorSetup& actor : setup.actors) {
    game.actors[actor.name] = BuildActor(actor, world, forms);
    game.names[game.actors[actor.name]] = actor.name;
  }
  if (setup.quest) {
    game.quest =
        world.NewQuest(world.IdIn(kPluginFileName, kControllerQuestLocalId), setup.quest->aliases);
    game.quest->flags = setup.quest->flags;
    game.quest->state = setup.quest->state;
    game.builtAliases = setup.quest->aliases;
  }
  // Cleared after the records are made, so that nothing noted during the building carries over
  // into the run.
  world.seen = {};

  Script& script = TheScript();
  script.Reset();
  script.faults().constructionRaises = setup.fixedStringRaises;
  for (const ActorSetup& actor : setup.actors) {
    if (actor.scriptObject > 0) script.AddObject(game.actors[actor.name], actor.scriptObject);
  }
  return {};
}

// Needs a Game with a quest; ReadQuestStep refuses a quest step where the scenario has none. A
// field the step leaves out keeps its value, so changes add up from step to step.
void ChangeQuest(const Step& step, Game& game) {
  if (step.questFlags) game.quest->flags = *step.questFlags;
  if (step.questState) game.quest->state = *step.questState;
  if (step.questAliases) game.quest->aliasCount = *step.questAliases;
}

}  // namespace sim::game
