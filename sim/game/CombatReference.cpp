#include "sim/game/CombatReference.h"

#include "gamedata/FormIds.h"
#include "sim/Places.h"
#include "sim/world/FileNames.h"

namespace sim::game {
namespace {

constexpr std::uint8_t kNoPosition = 0xFF;
constexpr std::uint16_t kFlagRunning = 0x0001;   // bit 0
constexpr std::uint16_t kFlagStopping = 0x0080;  // bit 7
constexpr std::uint32_t kSingleElement = 0x80000000;

const ModListNode* FirstNode() {
  DataHandler* const* place = ThePlaces().dataHandler;
  DataHandler* handler = place ? *place : nullptr;
  return handler ? &handler->modList : nullptr;
}

// Where a file stands for the ids: counted from 0, and a node without an entry ends the count
// even when the file comes later; 0xFF is no position.
struct Position {
  std::uint8_t index = kNoPosition;
  bool behindGap = false;  // the file is in the list, after an entry-less node
};

Position PositionOf(const char* file) {
  Position found;
  std::uint32_t position = 0;
  bool gap = false;
  for (const ModListNode* node = FirstNode(); node; node = node->next, ++position) {
    if (!node->entry) {
      gap = true;
      continue;
    }
    if (!SameFileName(node->entry->name, file)) continue;
    if (gap) {
      found.behindGap = true;
    } else if (position < kNoPosition) {
      found.index = static_cast<std::uint8_t>(position);
    }
    return found;
  }
  return found;
}

// Whether the set-up's search for the file itself, which passes over entry-less nodes, finds it.
bool ListHolds(const char* file) {
  for (const ModListNode* node = FirstNode(); node; node = node->next) {
    if (node->entry && SameFileName(node->entry->name, file)) return true;
  }
  return false;
}

FormId IdIn(const Position& position, std::uint32_t localId) {
  return position.index == kNoPosition ? 0 : MakeFormId(position.index, localId);
}

// The race of the NPC base holds the very keyword form the id names; a lookup that yields none
// matches nothing.
bool RaceCarries(const World& world, const TESNPC& npc, FormId keywordId, Prediction& p) {
  if (!npc.race) return false;
  ++p.casts;
  const BGSKeywordForm* component = world.KeywordComponentOf(npc.race);
  if (!component || !component->keywords) return false;
  ++p.lookups;
  const TESForm* keyword = world.FormOf(keywordId);
  for (std::uint32_t i = 0; i < component->count; ++i) {
    const TESForm* element = component->keywords[i];
    if (element && element == keyword) return true;
  }
  return false;
}

// Compared by FormId; a list kept in its data word holds one element whatever its count says.
bool CarriesMarker(const Actor& actor, FormId markerId) {
  const AddedFormList& list = actor.addedForms;
  for (std::uint32_t i = 0; i < list.count; ++i) {
    const TESForm* element = nullptr;
    if (list.allocation & kSingleElement) {
      if (i != 0) continue;
      element = static_cast<const TESForm*>(list.data);
    } else if (list.data) {
      element = static_cast<TESForm* const*>(list.data)[i];
    }
    if (element && element->formId == markerId) return true;
  }
  return false;
}

Verdict QuestVerdict(const TESQuest& quest) {
  if (!(quest.flags & kFlagRunning)) return {Reason::QuestFlagBit0Clear};
  if (quest.flags & kFlagStopping) return {Reason::QuestFlagBit7Set};
  if (quest.state != 0) return {Reason::QuestStateWord, quest.state};
  if (quest.aliasCount == 0) return {Reason::NoAliases};
  return {Reason::Sent, 1};
}

Verdict Judge(const World& world, const Actor* source, bool setupRan, Prediction& p) {
  // Without a handler no rule of its own is reached: the set-up tells why there is none.
  if (!setupRan) return {Reason::NoSetupYet};
  if (!p.handlerInstalled) return {Reason::PluginFileInactive};
  if (!source) return {Reason::NoSourceActor};
  const Position base = PositionOf(kBaseGameFileName);
  if (base.index == kNoPosition) {
    return {base.behindGap ? Reason::BaseFileBehindGap : Reason::BaseFileMissing};
  }
  ++p.casts;
  if (!source->baseForm || !world.IsNpcBase(source->baseForm)) return {Reason::NotAnNpc};
  const auto& npc = *reinterpret_cast<const TESNPC*>(source->baseForm);
  if (!RaceCarries(world, npc, IdIn(base, kKeywordLocalId), p)) return {Reason::RaceWithoutKeyword};
  const Position plugin = PositionOf(kPluginFileName);
  if (CarriesMarker(*source, IdIn(plugin, kMarkerLocalId))) return {Reason::Marker};
  if (plugin.index == kNoPosition) return {Reason::NoControllerQuest};
  ++p.lookups;
  const TESForm* quest = world.FormOf(IdIn(plugin, kControllerQuestLocalId));
  if (!quest) return {Reason::NoControllerQuest};
  return QuestVerdict(*reinterpret_cast<const TESQuest*>(quest));
}

}  // namespace

Prediction PredictCombatEvent(const World& world, const Actor* source, bool setupRan) {
  Prediction p;
  p.handlerInstalled = setupRan && ListHolds(kPluginFileName);
  p.verdict = Judge(world, source, setupRan, p);
  if (!p.handlerInstalled) p.lookups = p.casts = 0;
  return p;
}

}  // namespace sim::game
