// Reading the game's data of a scenario: [world], [[actor]] and [quest].
#include <algorithm>
#include <cstdlib>

#include "gamedata/FormIds.h"
#include "sim/game/ScenarioText.h"
#include "sim/game/ScenarioToml.h"

namespace sim::game::toml_read {
namespace {

// Form ids hold a file's position in 8 bits, and 0xFF is no position.
constexpr std::size_t kMostNodes = 255;
constexpr std::size_t kLongestName = 259;

bool Loaded(const WorldSetup& world, const std::string& file) {
  return std::find(world.loadOrder.begin(), world.loadOrder.end(), file) != world.loadOrder.end();
}

FormName OfFile(const toml::value& at, const WorldSetup& world, const std::string& file,
                std::uint32_t localId, const std::string& field) {
  if (!Loaded(world, file)) {
    Fail(at, field + ": a form of " + Quoted(file) + ", which is not in world.load-order",
         "its id comes from the file's position");
  }
  return {FormName::Kind::OfFile, file, localId};
}

// "keyword", "marker", "other", "none" or "File.esp:0x123".
FormName ReadForm(const toml::value& v, const WorldSetup& world, const std::string& field) {
  const std::string text = Text(v, field);
  if (text == "keyword") return OfFile(v, world, kBaseGameFileName, kKeywordLocalId, field);
  if (text == "marker") return OfFile(v, world, kPluginFileName, kMarkerLocalId, field);
  if (text == "other") return {FormName::Kind::Other, {}, 0};
  if (text == "none") return {FormName::Kind::None, {}, 0};
  const std::size_t colon = text.rfind(':');
  if (colon != std::string::npos && colon > 0) {
    const std::string id = text.substr(colon + 1);
    char* end = nullptr;
    const unsigned long localId = std::strtoul(id.c_str(), &end, 0);
    if (!id.empty() && *end == '\0' && localId > 0 && localId <= 0xFFFFFF) {
      return OfFile(v, world, text.substr(0, colon), static_cast<std::uint32_t>(localId), field);
    }
  }
  Fail(v, field + ": unknown form \"" + Quoted(text) + "\"",
       "one of: keyword, marker, other, none, or FILE:LOCALID with an id from 1 to 0xFFFFFF");
}

std::vector<FormName> ReadForms(const toml::value& v, const WorldSetup& world,
                                const std::string& field) {
  std::vector<FormName> forms;
  for (const toml::value& item : Array(v, field)) forms.push_back(ReadForm(item, world, field));
  return forms;
}

ActorSetup ReadActor(const toml::value& t, const WorldSetup& world) {
  Table(t, "each [[actor]]");
  AllowKeys(t, {"name", "npc", "race-keywords", "added-forms", "added-form", "script-object"},
            "an [[actor]]");
  if (!t.contains("name")) Fail(t, "an [[actor]] needs \"name\"", "no \"name\" here");
  ActorSetup actor;
  actor.name = Text(t.at("name"), "actor.name");
  actor.line = LineOf(t.at("name"));
  if (actor.name.empty()) Fail(t.at("name"), "actor.name must not be empty", "\"\" is no actor");
  if (FindActor(world, actor.name)) {
    Fail(t.at("name"), "a second actor named \"" + Quoted(actor.name) + "\"", "names must differ");
  }
  if (t.contains("npc")) actor.npc = Boolean(t.at("npc"), "actor.npc");
  if (t.contains("race-keywords")) {
    actor.raceKeywords = ReadForms(t.at("race-keywords"), world, "actor.race-keywords");
  }
  if (t.contains("added-forms") && t.contains("added-form")) {
    Fail(t.at("added-form"), "an actor has added-forms or added-form, not both", "choose one");
  }
  if (t.contains("added-forms")) {
    actor.addedForms = ReadForms(t.at("added-forms"), world, "actor.added-forms");
  }
  if (t.contains("added-form")) {
    actor.singleAddedForm = ReadForm(t.at("added-form"), world, "actor.added-form");
  }
  if (t.contains("script-object")) {
    actor.scriptObject = Bounded(t.at("script-object"), "actor.script-object", 0, 1000);
  }
  return actor;
}

QuestSetup ReadQuest(const toml::value& t, const WorldSetup& world) {
  Table(t, "[quest]");
  AllowKeys(t, {"flags", "state", "aliases"}, "[quest]");
  if (!Loaded(world, kPluginFileName)) {
    Fail(t,
         std::string("[quest]: the controller quest is a form of ") + kPluginFileName +
             ", which is not in world.load-order",
         "here");
  }
  QuestSetup quest;
  if (t.contains("flags")) quest.flags = Bounded(t.at("flags"), "quest.flags", 0, 0xFFFF);
  if (t.contains("state")) quest.state = Word(t.at("state"), "quest.state");
  if (t.contains("aliases")) quest.aliases = Bounded(t.at("aliases"), "quest.aliases", 0, 64);
  return quest;
}

}  // namespace

const ActorSetup* FindActor(const WorldSetup& world, const std::string& name) {
  for (const ActorSetup& actor : world.actors) {
    if (actor.name == name) return &actor;
  }
  return nullptr;
}

WorldSetup ReadWorld(const toml::value& doc) {
  WorldSetup world;
  if (doc.contains("world")) {
    const toml::value& t = Table(doc.at("world"), "[world]");
    AllowKeys(t, {"load-order"}, "[world]");
    if (t.contains("load-order")) {
      const toml::value& order = t.at("load-order");
      Array(order, "world.load-order (files)", kMostNodes);
      world.loadOrder = Lines(order, "world.load-order");
      for (const std::string& name : world.loadOrder) {
        if (name.size() > kLongestName) Fail(order, "a file name is too long", "at most 259");
      }
    }
  }
  if (doc.contains("actor")) {
    for (const toml::value& t : Array(doc.at("actor"), "actor, [[actor]],", limits::kActors)) {
      world.actors.push_back(ReadActor(t, world));
    }
  }
  if (doc.contains("quest")) world.quest = ReadQuest(doc.at("quest"), world);
  return world;
}

}  // namespace sim::game::toml_read
