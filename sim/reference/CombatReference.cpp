#include "sim/reference/CombatReference.h"

#include "gamedata/FormIds.h"
#include "sim/runtime/Layout.h"
#include "sim/world/FileNames.h"

namespace sim::game {
namespace {

namespace L = sim::layout;

constexpr std::uint32_t kNoPosition = 0xFF;

// The game's form id: the file's position in the top byte, the local id below.
std::uint32_t IdOf(std::uint32_t position, std::uint32_t localId) {
  return (position << 24) | (localId & 0x00FFFFFF);
}

const char* NameOf(const void* entry) {
  return static_cast<const char*>(entry) + L::mod_entry::kName;
}

// Where a file stands for the ids: counted from 0, and a node without an entry ends the count
// even when the file comes later; past 254 a position has no room in the id's top byte.
struct Position {
  std::uint32_t index = kNoPosition;
  bool behindGap = false;  // the file is in the list, after an entry-less node
};

Position PositionOf(const World& world, const char* file) {
  Position found;
  std::uint32_t position = 0;
  bool gap = false;
  for (const void* node = world.FirstModNode(); node;
       node = L::ReadPointer(node, L::mod_node::kNext), ++position) {
    const void* entry = L::ReadPointer(node, L::mod_node::kEntry);
    if (!entry) {
      gap = true;
      continue;
    }
    if (!sim::SameFileName(NameOf(entry), file)) continue;
    if (gap) {
      found.behindGap = true;
    } else if (position < kNoPosition) {
      found.index = position;
    }
    return found;
  }
  return found;
}

// Whether the set-up's search for the file itself, which passes over entry-less nodes, finds it.
bool ListHolds(const World& world, const char* file) {
  for (const void* node = world.FirstModNode(); node;
       node = L::ReadPointer(node, L::mod_node::kNext)) {
    const void* entry = L::ReadPointer(node, L::mod_node::kEntry);
    if (entry && sim::SameFileName(NameOf(entry), file)) return true;
  }
  return false;
}

std::uint32_t IdIn(const Position& position, std::uint32_t localId) {
  return position.index == kNoPosition ? 0 : IdOf(position.index, localId);
}

const void* LookUp(const World& world, std::uint32_t id, Prediction& p) {
  ++p.lookups;
  p.lookedUp += id;
  return world.FormOf(id);
}

// The race of the NPC base holds the very keyword form the id names; a lookup that yields none
// matches nothing.
bool RaceCarries(const World& world, const void* npc, std::uint32_t keywordId, Prediction& p) {
  const void* race = L::ReadPointer(npc, L::npc::kRace);
  if (!race) return false;
  ++p.casts;
  const void* component = world.KeywordComponentOf(race);
  if (!component) return false;
  const auto* const* array =
      static_cast<const void* const*>(L::ReadPointer(component, L::keywords::kArray));
  if (!array) return false;
  const std::uint32_t count = L::Read(component, L::keywords::kCount);
  const void* keyword = LookUp(world, keywordId, p);
  for (std::uint32_t i = 0; i < count; ++i) {
    if (array[i] && array[i] == keyword) return true;
  }
  return false;
}

// The element at `i` of an actor's added forms, by the game's rule, or none.
const void* AddedFormAt(const void* actor, std::uint32_t i) {
  if (i >= L::Read(actor, L::actor::kAddedCount)) return nullptr;
  const void* data = L::ReadPointer(actor, L::actor::kAddedData);
  if (L::Read(actor, L::actor::kAddedAllocation) & L::actor::kSingleElement) {
    return i == 0 ? data : nullptr;
  }
  if (!data) return nullptr;
  return static_cast<const void* const*>(data)[i];
}

// Compared by FormId, not by form.
bool CarriesMarker(const void* actor, std::uint32_t markerId) {
  const std::uint32_t count = L::Read(actor, L::actor::kAddedCount);
  for (std::uint32_t i = 0; i < count; ++i) {
    const void* element = AddedFormAt(actor, i);
    if (element && L::Read(element, L::form::kFormId) == markerId) return true;
  }
  return false;
}

Verdict QuestVerdict(const void* quest) {
  const auto flags = L::Read<std::uint16_t>(quest, L::quest::kFlags);
  const std::uint32_t state = L::Read(quest, L::quest::kState);
  if (!(flags & L::quest::kRunning)) return {Reason::QuestFlagBit0Clear};
  if (flags & L::quest::kStopping) return {Reason::QuestFlagBit7Set};
  if (state != 0) return {Reason::QuestStateWord, state};
  if (L::Read(quest, L::quest::kAliasCount) == 0) return {Reason::NoAliases};
  return {Reason::Sent, 1};
}

}  // namespace

void CombatReference::SetupSinkCalled(const World& world) {
  setupRan_ = true;
  if (!ListHolds(world, kPluginFileName)) return;
  installed_ = true;
  const Position base = PositionOf(world, kBaseGameFileName);
  if (base.index != kNoPosition) kept_.lastKeyword = IdIn(base, kKeywordLocalId);
  kept_.keyword = kept_.lastKeyword;
  baseBehindGap_ = base.behindGap;
}

Prediction CombatReference::Predict(const World& world, const void* source) {
  Prediction p;
  p.handlerInstalled = installed_;
  // Without a handler no rule of its own is reached: the set-up tells why there is none.
  if (!setupRan_) {
    p.verdict = {Reason::NoSetupYet};
    return p;
  }
  if (!installed_) {
    p.verdict = {Reason::PluginFileInactive};
    return p;
  }
  p.verdict = Judge(world, source, p);
  return p;
}

Verdict CombatReference::Judge(const World& world, const void* source, Prediction& p) {
  if (!source) return {Reason::NoSourceActor};
  if (kept_.keyword == 0) {
    return {baseBehindGap_ ? Reason::BaseFileBehindGap : Reason::BaseFileMissing};
  }
  ++p.casts;
  const void* base = L::ReadPointer(source, L::actor::kBaseForm);
  if (!base || !world.IsNpcBase(base)) return {Reason::NotAnNpc};
  if (!RaceCarries(world, base, kept_.keyword, p)) return {Reason::RaceWithoutKeyword};
  if (kept_.marker == 0) {
    if (world.FirstModNode()) ++p.walks;
    kept_.marker = IdIn(PositionOf(world, kPluginFileName), kMarkerLocalId);
  }
  if (CarriesMarker(source, kept_.marker)) return {Reason::Marker};
  if (kept_.controllerQuest == 0) {
    if (world.FirstModNode()) ++p.walks;
    kept_.controllerQuest = IdIn(PositionOf(world, kPluginFileName), kControllerQuestLocalId);
    if (kept_.controllerQuest == 0) return {Reason::NoControllerQuest};
  }
  const void* quest = LookUp(world, kept_.controllerQuest, p);
  if (!quest) return {Reason::NoControllerQuest};
  return QuestVerdict(quest);
}

Prediction PredictCombatEvent(const World& world, const void* source, bool setupRan) {
  CombatReference reference;
  if (setupRan) reference.SetupSinkCalled(world);
  return reference.Predict(world, source);
}

}  // namespace sim::game
