#include "sim/world/World.h"

#include <cstdlib>
#include <cstring>

#include "sim/Places.h"
#include "sim/world/FileNames.h"

namespace sim {
namespace {

// The game's flag values, kept apart from the plugin's so that a wrong value there shows.
constexpr std::uint32_t kSingleElement = 0x80000000;
constexpr std::uint16_t kQuestFlagRunning = 0x0001;

// Where a race record keeps its keyword component.
struct RaceRecord {
  TESForm form;             // 00
  BGSKeywordForm keywords;  // 10
};

TESForm* FormView(void* record) { return static_cast<TESForm*>(record); }

thread_local World::ThreadCalls tCalls;

}  // namespace

World& TheWorld() {
  static World world;
  return world;
}

template <class T>
T* World::Allocate(std::size_t size) {
  blocks_.push_back(std::make_unique<std::uint64_t[]>((size + 7) / 8));
  return reinterpret_cast<T*>(blocks_.back().get());
}

template <class T>
T* World::NewRecord(Kind kind, std::size_t size, FormId id) {
  T* record = Allocate<T>(size);
  FormView(record)->formId = id;
  byId_[id] = FormView(record);
  kinds_[record] = kind;
  return record;
}

void World::Publish(DataHandler* dataHandler) {
  if (DataHandler** place = ThePlaces().dataHandler) *place = dataHandler;
}

void World::Reset() {
  seen = {};
  keepSeen = true;
  seenKept = SIZE_MAX;
  nodes_.clear();
  byId_.clear();
  kinds_.clear();
  keywordComponents_.clear();
  nextRuntimeId_ = kFirstRuntimeId;
  blocks_.clear();
  dataHandler_ = Allocate<DataHandler>(sizeof(DataHandler));
  Publish(dataHandler_);
}

ModEntry* World::AddModFile(const char* name) {
  AddEntrylessNode();
  auto* entry = Allocate<ModEntry>(sizeof(ModEntry));
  std::strncpy(entry->name, name, sizeof entry->name - 1);
  nodes_.back()->entry = entry;
  return entry;
}

void World::ClearModList() {
  nodes_.clear();
  dataHandler_->modList = ModListNode{};
}

void World::AddEntrylessNode() {
  if (nodes_.empty()) {
    nodes_.push_back(&dataHandler_->modList);
    return;
  }
  auto* node = Allocate<ModListNode>(sizeof(ModListNode));
  nodes_.back()->next = node;
  nodes_.push_back(node);
}

void World::RemoveDataHandler() { Publish(nullptr); }

FormId World::IdIn(const char* fileName, std::uint32_t localId) const {
  for (std::size_t position = 0; position < nodes_.size() && position < 0xFF; ++position) {
    const ModEntry* entry = nodes_[position]->entry;
    if (entry && SameFileName(entry->name, fileName)) {
      return (FormId(position) << 24) | localId;
    }
  }
  std::abort();  // a form of a file the world has not loaded
}

TESForm* World::NewForm(FormId id) { return NewRecord<TESForm>(Kind::Form, sizeof(TESForm), id); }

TESRace* World::NewRace() {
  return NewRecord<TESRace>(Kind::Race, sizeof(RaceRecord), nextRuntimeId_++);
}

BGSKeywordForm* World::GiveKeywords(TESRace* race, std::vector<TESForm*> keywords) {
  BGSKeywordForm* component = &reinterpret_cast<RaceRecord*>(race)->keywords;
  component->count = std::uint32_t(keywords.size());
  component->keywords = nullptr;
  if (!keywords.empty()) {
    auto* array = Allocate<TESForm*>(keywords.size() * sizeof(TESForm*));
    std::memcpy(array, keywords.data(), keywords.size() * sizeof(TESForm*));
    component->keywords = array;
  }
  keywordComponents_[race] = component;
  return component;
}

TESNPC* World::NewNpc(TESRace* race) {
  auto* npc = NewRecord<TESNPC>(Kind::Npc, sizeof(TESNPC), nextRuntimeId_++);
  npc->race = race;
  return npc;
}

Actor* World::NewActor(TESForm* baseForm) {
  auto* actor = NewRecord<Actor>(Kind::Actor, sizeof(Actor), nextRuntimeId_++);
  actor->baseForm = baseForm;
  return actor;
}

void World::SetAddedForms(Actor* actor, std::vector<TESForm*> forms) {
  AddedFormList& list = actor->addedForms;
  list.allocation = std::uint32_t(forms.size());
  list.count = std::uint32_t(forms.size());
  list.data = nullptr;
  if (forms.empty()) return;
  auto* array = Allocate<TESForm*>(forms.size() * sizeof(TESForm*));
  std::memcpy(array, forms.data(), forms.size() * sizeof(TESForm*));
  list.data = array;
}

void World::SetSingleAddedForm(Actor* actor, TESForm* form, std::uint32_t count) {
  actor->addedForms = AddedFormList{.allocation = kSingleElement, .data = form, .count = count};
}

TESQuest* World::NewQuest(FormId id, std::uint32_t aliasCount) {
  auto* quest = NewRecord<TESQuest>(Kind::Quest, sizeof(TESQuest), id);
  quest->flags = kQuestFlagRunning;
  quest->aliasCount = aliasCount;
  if (aliasCount == 0) return quest;
  quest->aliases = Allocate<BGSBaseAlias*>(aliasCount * sizeof(BGSBaseAlias*));
  for (std::uint32_t i = 0; i < aliasCount; ++i) {
    constexpr std::size_t kAliasSize = 0x20;
    quest->aliases[i] = Allocate<BGSBaseAlias>(kAliasSize);
  }
  return quest;
}

void World::Forget(FormId id) { byId_.erase(id); }

World::ThreadCalls World::CallsOnThisThread() { return tCalls; }

TESForm* World::FormOf(FormId id) const {
  auto found = byId_.find(id);
  return found == byId_.end() ? nullptr : found->second;
}

bool World::IsNpcBase(const void* form) const {
  auto kind = kinds_.find(form);
  return kind != kinds_.end() && kind->second == Kind::Npc;
}

bool World::IsActor(const void* form) const {
  auto kind = kinds_.find(form);
  return kind != kinds_.end() && kind->second == Kind::Actor;
}

const BGSKeywordForm* World::KeywordComponentOf(const TESRace* race) const {
  if (kinds_.find(race) == kinds_.end()) return nullptr;
  auto component = keywordComponents_.find(race);
  return component == keywordComponents_.end() ? nullptr : component->second;
}

TESForm* World::LookupFormById(FormId id) {
  ++tCalls.lookups;
  if (keepSeen) {
    Locked l(seenLock_);
    if (seen.lookupCalls++ < seenKept) seen.lookups.push_back(id);
  }
  auto found = byId_.find(id);
  return found == byId_.end() ? nullptr : found->second;
}

void* World::RuntimeDynamicCast(void* object, std::int32_t zero, const TypeDescriptor* from,
                                const TypeDescriptor* to, std::int32_t zero2) {
  ++tCalls.casts;
  if (keepSeen) {
    Locked l(seenLock_);
    if (seen.castCalls++ < seenKept) seen.casts.push_back(CastCall{object, zero, from, to, zero2});
  }
  if (!object) return nullptr;
  const Places& places = ThePlaces();
  auto kind = kinds_.find(object);
  if (kind == kinds_.end()) return nullptr;
  if (from == places.formType && to == places.npcType) {
    return kind->second == Kind::Npc ? object : nullptr;
  }
  if (from == places.raceType && to == places.keywordComponentType) {
    auto component = keywordComponents_.find(static_cast<const TESRace*>(object));
    return component == keywordComponents_.end() ? nullptr : component->second;
  }
  return nullptr;
}

}  // namespace sim
