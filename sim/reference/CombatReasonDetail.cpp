#include "sim/reference/CombatReasonDetail.h"

#include <cstdio>

#include "gamedata/FormIds.h"
#include "sim/runtime/Places.h"
#include "sim/text/HexText.h"
#include "sim/world/FileNames.h"

namespace sim::game {
namespace {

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

FilePlace PlaceOf(const char* file) {
  FilePlace place;
  bool gap = false;
  DataHandler* const* handler = ThePlaces().dataHandler;
  const ModListNode* node = handler && *handler ? &(*handler)->modList : nullptr;
  for (; node; node = node->next, ++place.nodes) {
    if (!node->entry) {
      if (!gap) place.gap = place.nodes;
      gap = true;
    } else if (!place.listed && SameFileName(node->entry->name, file)) {
      place.listed = true;
      place.node = place.nodes;
      place.afterGap = gap;
    }
  }
  return place;
}

std::string LocalName(const char* file, std::uint32_t localId) {
  char text[64];
  std::snprintf(text, sizeof text, ":0x%0*X", localId > 0xFFFF ? 6 : 4, localId);
  return file + std::string(text);
}

// "Skyrim.esm:0x035D59, id 0x00035D59", or why the file gives its forms no id.
std::string FormText(const char* file, std::uint32_t localId, FormId* id = nullptr) {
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
  const FormId made = (place.node << 24) | localId;
  if (id) *id = made;
  return text + ", id " + Hex(made) + " (" + file + " at position " + std::to_string(place.node) +
         ")";
}

std::string IdText(const TESForm* form) { return form ? Hex(form->formId) : "none"; }

std::string KeywordDetail(const World& world, const Actor& actor) {
  FormId id = 0;
  std::string text = "looked for keyword " + FormText(kBaseGameFileName, kKeywordLocalId, &id);
  if (id != 0 && !world.FormOf(id)) text += ", under which the game holds no form";
  const auto* npc = reinterpret_cast<const TESNPC*>(actor.baseForm);
  if (!npc->race) return text + "; the NPC base has no race";
  const BGSKeywordForm* keywords = world.KeywordComponentOf(npc->race);
  if (!keywords) return text + "; the race has no keyword component";
  if (!keywords->keywords || keywords->count == 0) return text + "; the race has no keywords";
  text += "; the race's keywords:";
  for (std::uint32_t i = 0; i < keywords->count && i < kKeywordsShown; ++i) {
    text += (i ? ", " : " ") + IdText(keywords->keywords[i]);
  }
  if (keywords->count > kKeywordsShown) {
    text += " and " + std::to_string(keywords->count - kKeywordsShown) + " more";
  }
  return text;
}

// The added form that is the marker, counted from 1 among them, as the list holds them.
std::string MarkerDetail(const Actor& actor) {
  FormId id = 0;
  std::string text = "marker " + FormText(kPluginFileName, kMarkerLocalId, &id);
  const AddedFormList& list = actor.addedForms;
  const bool single = list.allocation & kAddedFormListSingle;
  for (std::uint32_t i = 0; i < list.count; ++i) {
    const TESForm* form = nullptr;
    if (single) {
      form = i == 0 ? static_cast<const TESForm*>(list.data) : nullptr;
    } else if (list.data) {
      form = static_cast<TESForm* const*>(list.data)[i];
    }
    if (form && form->formId == id) {
      return text + "; added form " + std::to_string(i + 1) + " of " + std::to_string(list.count) +
             (single ? ", the one kept in the list's data word" : "");
    }
  }
  return text;
}

std::string QuestDetail(const World& world) {
  FormId id = 0;
  std::string text = "quest " + FormText(kPluginFileName, kControllerQuestLocalId, &id);
  if (id == 0) return text;
  const auto* quest = reinterpret_cast<const TESQuest*>(world.FormOf(id));
  if (!quest) return text + "; the game holds no form under that id";
  return text + "; flags " + Hex(quest->flags, 4) + ", state word " + Hex(quest->state) + ", " +
         std::to_string(quest->aliasCount) + (quest->aliasCount == 1 ? " alias" : " aliases");
}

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
      return source->baseForm ? "base form " + IdText(source->baseForm) + ", not an NPC base"
                              : "the actor has no base form";
    case Reason::RaceWithoutKeyword:
      return KeywordDetail(world, *source);
    case Reason::Marker:
      return MarkerDetail(*source);
    case Reason::NoControllerQuest:
    case Reason::QuestFlagBit0Clear:
    case Reason::QuestFlagBit7Set:
    case Reason::QuestStateWord:
    case Reason::NoAliases:
    case Reason::Sent:
      return QuestDetail(world);
  }
  return {};
}

}  // namespace sim::game
