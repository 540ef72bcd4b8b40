// Reading the game's data of a scenario: [world], [[actor]] and [quest].
#include <algorithm>
#include <string_view>

#include "gamedata/FormIds.h"
#include "sim/game/ScenarioText.h"
#include "sim/game/ScenarioToml.h"
#include "sim/world/FileNames.h"

namespace sim::game::toml_read {
namespace {

// Form ids hold a file's position in 8 bits, and 0xFF is no position.
constexpr std::size_t kMostNodes = 255;
constexpr std::size_t kLongestName = 259;

// Names compare as the game compares them; no two entries differ in case alone.
bool Loaded(const WorldSetup& world, const std::string& file) {
  return std::any_of(world.loadOrder.begin(), world.loadOrder.end(),
                     [&](const std::string& entry) { return SameFileName(entry, file); });
}

bool HexDigit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// "0x" and one to six hex digits, nothing before or after; 0 for anything else.
std::uint32_t LocalId(std::string_view text) {
  if (text.size() < 3 || text.size() > 8 || text.substr(0, 2) != "0x") return 0;
  std::uint32_t id = 0;
  for (const char c : text.substr(2)) {
    if (!HexDigit(c)) return 0;
    id = id * 16 + static_cast<std::uint32_t>(c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10);
  }
  return id;
}

FormName OfFile(const TomlValue& at, const WorldSetup& world, const std::string& file,
                std::uint32_t localId, const std::string& field) {
  if (!Loaded(world, file)) {
    Fail(at, field + ": a form of " + Quoted(file) + ", which is not in world.load-order",
         "its id comes from the file's position");
  }
  return {FormName::Kind::OfFile, file, localId};
}

// "keyword", "marker", "other", "none" or "File.esp:0x123".
FormName ReadForm(const TomlValue& v, const WorldSetup& world, const std::string& field) {
  const std::string text = Text(v, field);
  if (text == "keyword") return OfFile(v, world, kBaseGameFileName, kKeywordLocalId, field);
  if (text == "marker") return OfFile(v, world, kPluginFileName, kMarkerLocalId, field);
  if (text == "other") return {FormName::Kind::Other, {}, 0};
  if (text == "none") return {FormName::Kind::None, {}, 0};
  const std::size_t colon = text.rfind(':');
  if (colon != std::string::npos && colon > 0) {
    if (const std::uint32_t localId = LocalId(std::string_view(text).substr(colon + 1))) {
      return OfFile(v, world, text.substr(0, colon), localId, field);
    }
  }
  Fail(v, field + ": unknown form \"" + Quoted(text) + "\"",
       "one of: keyword, marker, other, none, or FILE:0xID with one to six hex digits, not all 0");
}

std::vector<FormName> ReadForms(const TomlValue& v, const WorldSetup& world,
                                const std::string& field) {
  std::vector<FormName> forms;
  for (const TomlValue& item : Array(v, field)) forms.push_back(ReadForm(item, world, field));
  return forms;
}

ActorSetup ReadActor(const TomlValue& t, const WorldSetup& world) {
  Table(t, "each [[actor]]");
  AllowKeys(t, {"name", "npc", "race-keywords", "added-forms", "added-form", "script-object"},
            "an [[actor]]");
  if (!t.Contains("name")) Fail(t, "an [[actor]] needs \"name\"", "no \"name\" here");
  ActorSetup actor;
  actor.name = Text(t.At("name"), "actor.name");
  actor.line = t.At("name").line;
  if (actor.name.empty()) Fail(t.At("name"), "actor.name must not be empty", "\"\" is no actor");
  if (FindActor(world, actor.name)) {
    Fail(t.At("name"), "a second actor named \"" + Quoted(actor.name) + "\"", "names must differ");
  }
  if (t.Contains("npc")) actor.npc = Boolean(t.At("npc"), "actor.npc");
  if (t.Contains("race-keywords")) {
    actor.raceKeywords = ReadForms(t.At("race-keywords"), world, "actor.race-keywords");
  }
  if (t.Contains("added-forms") && t.Contains("added-form")) {
    Fail(t.At("added-form"), "an actor has added-forms or added-form, not both", "choose one");
  }
  if (t.Contains("added-forms")) {
    actor.addedForms = ReadForms(t.At("added-forms"), world, "actor.added-forms");
  }
  if (t.Contains("added-form")) {
    actor.singleAddedForm = ReadForm(t.At("added-form"), world, "actor.added-form");
  }
  if (t.Contains("script-object")) {
    actor.scriptObject = Bounded(t.At("script-object"), "actor.script-object", 0, 1000);
  }
  return actor;
}

QuestSetup ReadQuest(const TomlValue& t, const WorldSetup& world) {
  Table(t, "[quest]");
  AllowKeys(t, {"flags", "state", "aliases"}, "[quest]");
  if (!Loaded(world, kPluginFileName)) {
    Fail(t,
         std::string("[quest]: the controller quest is a form of ") + kPluginFileName +
             ", which is not in world.load-order",
         "here");
  }
  QuestSetup quest;
  if (t.Contains("flags")) quest.flags = Bounded(t.At("flags"), "quest.flags", 0, 0xFFFF);
  if (t.Contains("state")) quest.state = Word(t.At("state"), "quest.state");
  if (t.Contains("aliases")) quest.aliases = Bounded(t.At("aliases"), "quest.aliases", 0, 64);
  return quest;
}

// The game's record holds a name of up to 259 bytes, ended by a NUL. The game finds a file by the
// first entry of its name, so an entry written twice is a list the game may meet; an entry that
// differs from another in the case of its letters alone names the same file in a form, and is
// taken for a mistake.
void ReadLoadOrder(const TomlValue& order, const std::vector<std::string>& names) {
  const std::vector<TomlValue>& items = order.items;
  for (std::size_t i = 0; i < names.size(); ++i) {
    const std::string& name = names[i];
    if (name.size() > kLongestName) Fail(items[i], "a file name is too long", "at most 259 bytes");
    if (name.find('\0') != std::string::npos) {
      Fail(items[i], "a file name holds a NUL", "the game's record ends a name at its first NUL");
    }
    for (std::size_t j = 0; j < i; ++j) {
      if (names[j] != name && SameFileName(names[j], name)) {
        Fail(items[i],
             "world.load-order names \"" + Quoted(names[j]) + "\" and \"" + Quoted(name) + "\"",
             "the game takes them for one file; write it once, in one case");
      }
    }
  }
}

}  // namespace

const ActorSetup* FindActor(const WorldSetup& world, const std::string& name) {
  for (const ActorSetup& actor : world.actors) {
    if (actor.name == name) return &actor;
  }
  return nullptr;
}

WorldSetup ReadWorld(const TomlValue& doc) {
  WorldSetup world;
  if (doc.Contains("world")) {
    const TomlValue& t = Table(doc.At("world"), "[world]");
    AllowKeys(t, {"load-order", "fixed-string-raises"}, "[world]");
    if (t.Contains("load-order")) {
      const TomlValue& order = t.At("load-order");
      Array(order, "world.load-order (files)", kMostNodes);
      world.loadOrder = Lines(order, "world.load-order");
      ReadLoadOrder(order, world.loadOrder);
    }
    // Held against the steps and the runtime once both are read.
    if (t.Contains("fixed-string-raises")) {
      world.fixedStringRaises = Word(t.At("fixed-string-raises"), "world.fixed-string-raises");
    }
  }
  if (doc.Contains("actor")) {
    for (const TomlValue& t : Array(doc.At("actor"), "actor, [[actor]],", limits::kActors)) {
      world.actors.push_back(ReadActor(t, world));
    }
  }
  if (doc.Contains("quest")) world.quest = ReadQuest(doc.At("quest"), world);
  return world;
}

}  // namespace sim::game::toml_read
