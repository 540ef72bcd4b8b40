/*
 * Puts into words the forms, files and quest data behind a combat verdict. ReasonDetail picks a
 * helper by the verdict's reason; most helpers first find a file's place in the mod list, then
 * build a form id from it and look at what the world holds. Ids are worked out afresh from the
 * present list, whereas CombatReference keeps those it made earlier, so the two can differ if the
 * list has changed in between. Nothing is written to the world.
 */
#include "sim/reference/CombatReasonDetail.h"

#include <cstdio>

#include "gamedata/FormIds.h"
#include "sim/runtime/Places.h"
#include "sim/text/HexText.h"
#include "sim/world/FileNames.h"
#include "sim/runtime/Layout.h"

namespace sim::game {
namespace {

namespace L = sim::layout;

// Longer keyword lists are cut short; the count says how many were left out.
constexpr std::uint32_t kKeywordsShown = 16;
constexpr std::uint32_t kNoPosition = 0xFF;

// Where a file stands in the mod list for the ids of its forms: the first node that holds it,
// which has a position only before any node without an entry and below 255.
struct FilePlace {
  bool listed = false;
  std::uint32_t node = 0;   // counted from 0
  bool afterGap = false;    // a node without an entry comes before it
  std::uint32_t gap = 0;    // the first such node
  std::uint32_t nodes = 0;  // in the whole list
};

// Walks the whole list even after the file is found, since `nodes` must count all of it. For the
// nodes A, none, B: B gets node 2, afterGap true and gap 1, while A gets node 0 and afterGap
// false, because the gap comes after it. `gap` therefore means something only when afterGap is
// set.
FilePlace PlaceOf(const char* file) {
  FilePlace place;
  bool gap = false;
  DataHandler* const* handler = ThePlaces().dataHandler;
  // With no data handler the walk has no nodes, and the file is reported as not listed among 0
  // nodes.
  const void* node = handler && *handler ? reinterpret_cast<const unsigned char*>(*handler) +
                                               L::data_handler::kFirstNode
                                         : nullptr;
  for (; node; node = L::ReadPointer(node, L::mod_node::kNext), ++place.nodes) {
    const void* entry = L::ReadPointer(node, L::mod_node::kEntry);
    if (!entry) {
      if (!gap) place.gap = place.nodes;
      gap = true;
    } else if (!place.listed &&
               SameFileName(static_cast<const char*>(entry) + L::mod_entry::kName, file)) {
      place.listed = true;
      place.node = place.nodes;
      place.afterGap = gap;
    }
  }
  return place;
}

// Local ids up to 0xFFFF get four digits and larger ones six: 0x800 becomes ":0x0800" and 0x35D59
// becomes ":0x035D59".
std::string LocalName(const char* file, std::uint32_t localId) {
  char text[64];
  std::snprintf(text, sizeof text, ":0x%0*X", localId > 0xFFFF ? 6 : 4, localId);
  return file + std::string(text);
}

// "Skyrim.esm:0x035D59, id 0x00035D59", or why the file gives its forms no id.
std::string FormText(const char* file, std::uint32_t localId, FormId* id = nullptr) {
  // `id` is written only when the file gives one. Callers start it at 0 and take a 0 afterwards to
  // mean that the text already says why there is none.
  const FilePlace place = PlaceOf(file);
  std::string text = LocalName(file, localId);
  if (!place.listed) return text + ", no id: " + file + " is not in the load order";
  if (place.afterGap) {
    return text + ", no id: " + file + " stands at node " + std::to_string(place.node) +
           ", after the node without an entry at position " + std::to_string(place.gap);
  }
  if (place.node >= kNoPosition) {
    return text + ", no id: " + file + " stands at position " + std::to_string(place.node) +
           ", past 254";
  }
  // Position 1 and local id 0x035D59 make 0x01035D59. The local id is not masked here, so it must
  // fit in the lower 24 bits.
  const FormId made = (place.node << 24) | localId;
  if (id) *id = made;
  return text + ", id " + Hex(made) + " (" + file + " at position " + std::to_string(place.node) +
         ")";
}

// A null form is shown as "none", which keeps empty slots visible in a keyword list.
std::string IdText(const void* form) {
  return form ? Hex(L::Read(form, L::form::kFormId)) : "none";
}

std::string KeywordDetail(const World& world, const Actor* actor) {
  FormId id = 0;
  std::string text = "looked for keyword " + FormText(kBaseGameFileName, kKeywordLocalId, &id);
  if (id != 0 && !world.FormOf(id)) text += ", under which the game holds no form";
  const void* npc = L::ReadPointer(actor, L::actor::kBaseForm);
  // The actor must have an NPC base by now: CombatReference checks that before it gives the reason
  // this text explains.
  const void* race = L::ReadPointer(npc, L::npc::kRace);
  if (!race) return text + "; the NPC base has no race";
  const BGSKeywordForm* keywords = world.KeywordComponentOf(race);
  if (!keywords) return text + "; the race has no keyword component";
  const auto* const* array =
      static_cast<const void* const*>(L::ReadPointer(keywords, L::keywords::kArray));
  const std::uint32_t count = L::Read(keywords, L::keywords::kCount);
  if (!array || count == 0) return text + "; the race has no keywords";
  text += "; the race's keywords:";
  for (std::uint32_t i = 0; i < count && i < kKeywordsShown; ++i) {
    text += (i ? ", " : " ") + IdText(array[i]);
  }
  // With 20 keywords, 16 are listed and " and 4 more" follows.
  if (count > kKeywordsShown) text += " and " + std::to_string(count - kKeywordsShown) + " more";
  return text;
}

// The added form that is the marker, counted from 1 among them, as the list holds them.
std::string MarkerDetail(const Actor* actor) {
  FormId id = 0;
  std::string text = "marker " + FormText(kPluginFileName, kMarkerLocalId, &id);
  // With this bit set the data word is the form itself, not a pointer to an array; indexing it
  // would take the form's own bytes for pointers.
  const bool single = L::Read(actor, L::actor::kAddedAllocation) & L::actor::kSingleElement;
  const void* data = L::ReadPointer(actor, L::actor::kAddedData);
  const std::uint32_t count = L::Read(actor, L::actor::kAddedCount);
  for (std::uint32_t i = 0; i < count; ++i) {
    const void* form = nullptr;
    if (single) {
      form = i == 0 ? data : nullptr;
    } else if (data) {
      form = static_cast<const void* const*>(data)[i];
    }
    // Matched by form id rather than by pointer, as the reference does it. The marker's id stays 0
    // when its file has no position, and the reference compares with 0 in that case too.
    if (form && L::Read(form, L::form::kFormId) == id) {
      return text + "; added form " + std::to_string(i + 1) + " of " + std::to_string(count) +
             (single ? ", the one kept in the list's data word" : "");
    }
  }
  return text;
}

std::string QuestDetail(const World& world) {
  FormId id = 0;
  std::string text = "quest " + FormText(kPluginFileName, kControllerQuestLocalId, &id);
  // FormText has already said why there is no id, so nothing is looked up under 0.
  if (id == 0) return text;
  const void* quest = world.FormOf(id);
  if (!quest) return text + "; the game holds no form under that id";
  const std::uint32_t aliases = L::Read(quest, L::quest::kAliasCount);
  return text + "; flags " + Hex(L::Read<std::uint16_t>(quest, L::quest::kFlags), 4) +
         ", state word " + Hex(L::Read(quest, L::quest::kState)) + ", " + std::to_string(aliases) +
         (aliases == 1 ? " alias" : " aliases");
}

// Unlike FormText, this shows a position past 254 as it is. A base game file at position 255 is
// listed yet yields no keyword id, so the reference calls it missing, and the position printed
// here tells why.
std::string FileDetail(const char* file) {
  const FilePlace place = PlaceOf(file);
  if (!place.listed) {
    return std::string(file) + " is not among the " + std::to_string(place.nodes) +
           " nodes of the load order";
  }
  if (place.afterGap) {
    return std::string(file) + " stands at node " + std::to_string(place.node) +
           ", after the node without an entry at position " + std::to_string(place.gap);
  }
  return std::string(file) + " at position " + std::to_string(place.node);
}

}  // namespace

// `source` may be null only for the reasons whose branch leaves it alone; the base form, keyword
// and marker branches read through it.
std::string ReasonDetail(const World& world, const Actor* source, const Verdict& verdict) {
  switch (verdict.reason) {
    case Reason::NoSourceActor:
      return "the event's source actor is none";
    case Reason::NoSetupYet:
      return "no magic-effect event has reached the plugin's setup sink";
    case Reason::PluginFileInactive:
      return FileDetail(kPluginFileName);
    case Reason::BaseFileMissing:
    case Reason::BaseFileBehindGap:
      return FileDetail(kBaseGameFileName);
    case Reason::NotAnNpc:
      // The reason covers both an actor without a base form and one whose base is of another kind,
      // so the text tells them apart.
      return L::ReadPointer(source, L::actor::kBaseForm)
                 ? "base form " + IdText(L::ReadPointer(source, L::actor::kBaseForm)) +
                       ", not an NPC base"
                 : "the actor has no base form";
    case Reason::RaceWithoutKeyword:
      return KeywordDetail(world, source);
    case Reason::Marker:
      return MarkerDetail(source);
    case Reason::NoControllerQuest:
    case Reason::QuestFlagBit0Clear:
    case Reason::QuestFlagBit7Set:
    case Reason::QuestStateWord:
    case Reason::NoAliases:
    // A sent event shows the same quest words as a stopped one, as these are what let it through.
    case Reason::Sent:
      return QuestDetail(world);
  }
  // Reached only by a value outside the enumeration, as each reason returns above.
  return {};
}

}  // namespace sim::game
