// Reading the game's data of a scenario: [world], [[actor]] and [quest].
#include <algorithm>
#include <optional>
#include <string_view>

#include "gamedata/FormIds.h"
#include "sim/scenario/ScenarioText.h"
#include "sim/scenario/ScenarioToml.h"
#include "sim/world/FileNames.h"

namespace sim::game::toml_read {
namespace {

// The game's list may hold more files than a form id can name: ids hold a file's position in 8
// bits, and 0xFF is no position.
constexpr std::size_t kMostNodes = limits::kListItems;
constexpr std::size_t kFirstPositionWithoutIds = 0xFF;
constexpr std::size_t kLongestName = 259;
constexpr std::uint32_t kSingleElement = 0x80000000;

// Names compare as the game compares them; no two entries differ in case alone. The position of
// the first entry of the name, or none.
std::optional<std::size_t> PositionOf(const WorldSetup& world, const std::string& file) {
  for (std::size_t i = 0; i < world.loadOrder.size(); ++i) {
    if (sim::SameFileName(world.loadOrder[i], file)) return i;
  }
  return std::nullopt;
}

// A form of a file needs the file in the list at a position its id can hold.
void NeedIdsOf(const TomlValue& at, const WorldSetup& world, const std::string& file,
               const std::string& field) {
  const std::optional<std::size_t> position = PositionOf(world, file);
  if (!position) {
    Fail(at, field + ": a form of " + Quoted(file) + ", which is not in world.load-order",
         "its id comes from the file's position");
  }
  if (*position >= kFirstPositionWithoutIds) {
    Fail(at,
         field + ": a form of " + Quoted(file) + ", at position " + std::to_string(*position) +
             " of world.load-order",
         "a form id holds positions 0 to 254 only");
  }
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
  NeedIdsOf(at, world, file, field);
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

// The words of the added-form list as the game may hold them, each checked against what the
// world's memory holds: an array list's count no longer than its array, the single-element flag
// set in a single list's allocation word and clear in an array list's.
void ReadAddedWords(const TomlValue& t, ActorSetup& actor) {
  const bool single = actor.singleAddedForm.has_value();
  if (t.Contains("added-data")) {
    const TomlValue& v = t.At("added-data");
    if (Text(v, "actor.added-data") != "none") {
      Fail(v, "actor.added-data can only be \"none\"", "the list's data word as none");
    }
    if (single || !actor.addedForms.empty()) {
      Fail(v, "actor.added-data = \"none\" holds no forms", "leave out added-forms and added-form");
    }
    actor.addedDataNone = true;
  }
  if (t.Contains("added-allocation")) {
    const TomlValue& v = t.At("added-allocation");
    const std::uint32_t word = Word(v, "actor.added-allocation");
    if (single && !(word & kSingleElement)) {
      Fail(v, "actor.added-allocation of a single added-form lacks bit 31",
           "the game keeps one form in the data word only with bit 31 set");
    }
    if (!single && (word & kSingleElement)) {
      Fail(v, "actor.added-allocation of an array has bit 31 set",
           "with bit 31 the game reads the data word as the one form; use added-form");
    }
    actor.addedAllocation = word;
  }
  if (t.Contains("added-count")) {
    const TomlValue& v = t.At("added-count");
    const std::uint32_t count = Word(v, "actor.added-count");
    if (!single && !actor.addedDataNone && count > actor.addedForms.size()) {
      Fail(v,
           "actor.added-count " + std::to_string(count) + " is above the " +
               std::to_string(actor.addedForms.size()) + " forms of added-forms",
           "the world's array holds no more; the count may be at most its length");
    }
    actor.addedCount = count;
  }
}

ActorSetup ReadActor(const TomlValue& t, const WorldSetup& world) {
  Table(t, "each [[actor]]");
  AllowKeys(t,
            {"name", "npc", "race-keywords", "race-keyword-count", "added-forms", "added-form",
             "added-count", "added-allocation", "added-data", "script-object"},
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
  if (t.Contains("race-keyword-count")) {
    const TomlValue& v = t.At("race-keyword-count");
    const std::size_t held = actor.raceKeywords ? actor.raceKeywords->size() : 0;
    const std::uint32_t count = Word(v, "actor.race-keyword-count");
    if (!actor.raceKeywords || count > held) {
      Fail(v,
           "actor.race-keyword-count " + std::to_string(count) + " is above the " +
               std::to_string(held) + " forms of race-keywords",
           "the world's array holds no more; the count may be at most its length");
    }
    actor.raceKeywordCount = count;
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
  ReadAddedWords(t, actor);
  if (t.Contains("script-object")) {
    actor.scriptObject = Bounded(t.At("script-object"), "actor.script-object", 0, 1000);
  }
  return actor;
}

QuestSetup ReadQuest(const TomlValue& t, const WorldSetup& world) {
  Table(t, "[quest]");
  AllowKeys(t, {"flags", "state", "aliases"}, "[quest]");
  NeedIdsOf(t, world, kPluginFileName, "[quest] (the controller quest)");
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

std::vector<std::string> ReadFiles(const TomlValue& order, const std::string& field) {
  Array(order, field + " (files)", kMostNodes);
  std::vector<std::string> files = Lines(order, field);
  ReadLoadOrder(order, files);
  return files;
}

}  // namespace

// The data handler's list replaced, as when files come and go: the forms keep their ids.
void ReadLoadOrderStep(const TomlValue& t, Step& step) {
  AllowKeys(t, {"do", "files"}, "a load-order step");
  if (!t.Contains("files")) {
    Fail(t.At("do"), "a load-order step needs \"files\"", "no \"files\" here");
  }
  step.loadOrder = ReadFiles(t.At("files"), "step.files");
}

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
      world.loadOrder = ReadFiles(t.At("load-order"), "world.load-order");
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
