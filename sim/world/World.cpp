/*
 * Builds the simulated game's records in zeroed memory at the layout's offsets and answers the
 * plugin's form lookups and casts about them. Reset must come first: it makes and publishes the
 * data handler, whose page holds the first mod node. The New methods then register records by id
 * and by address, and LookupFormById and RuntimeDynamicCast read those tables. Only the log of
 * calls seen is locked, so records must not be added or forgotten while another thread looks them
 * up.
 */
#include "sim/world/World.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "sim/runtime/Layout.h"
#include "sim/runtime/Places.h"
#include "sim/world/FileNames.h"

namespace sim {
namespace {

namespace L = layout;

TESForm* FormView(void* record) { return static_cast<TESForm*>(record); }

char* NameIn(void* entry) { return static_cast<char*>(entry) + L::mod_entry::kName; }

// Reset leaves these counts alone, so the calls in one stretch of code are the difference between
// two readings.
thread_local World::ThreadCalls tCalls;

}  // namespace

// The alignment must be the one Reset allocates with, as aligned new and delete have to match.
void World::FreePage::operator()(void* page) const {
  ::operator delete (page, std::align_val_t{kPageSize});
}

World& TheWorld() {
  static World world;
  return world;
}

template <class T>
T* World::Allocate(std::size_t size) {
  // The size is rounded up to whole 8-byte words, 13 bytes becoming 16. make_unique zeroes them,
  // so fields nobody writes read as 0 or null. The block lives until Reset.
  blocks_.push_back(std::make_unique<std::uint64_t[]>((size + 7) / 8));
  return reinterpret_cast<T*>(blocks_.back().get());
}

template <class T>
T* World::NewRecord(Kind kind, std::size_t size, FormId id) {
  T* record = Allocate<T>(size);
  L::Write(record, L::form::kFormId, id);
  // A second record with the same id takes over the lookup, while the first keeps its kind and its
  // memory.
  byId_[id] = FormView(record);
  kinds_[record] = kind;
  return record;
}

void World::Publish(void* dataHandler) {
  if (DataHandler** place = ThePlaces().dataHandler)
    *place = static_cast<DataHandler*>(dataHandler);
}

void World::Reset() {
  seen = {};
  keepSeen = true;
  seenKept = SIZE_MAX;
  nodes_.clear();
  byId_.clear();
  // This table and the keyword components are keyed by address. Entries left behind would describe
  // whatever new record landed at an old address.
  kinds_.clear();
  keywordComponents_.clear();
  keywordFence_ = addedFormFence_ = nullptr;
  nextRuntimeId_ = kFirstRuntimeId;
  blocks_.clear();
  static_assert(L::data_handler::kSize <= kPageSize);
  // The new page is allocated before the old one is freed, so the data handler's address differs
  // from the one just before.
  dataHandler_.reset(::operator new (kPageSize, std::align_val_t{kPageSize}));
  std::memset(dataHandler_.get(), 0, kPageSize);
  Publish(dataHandler_.get());
}

ModEntry* World::AddModFile(const char* name) {
  AddEntrylessNode();
  auto* entry = Allocate<ModEntry>(L::mod_entry::kSize);
  // At most kNameBytes - 1 bytes are copied into the zeroed entry, so a name that is too long is
  // cut but still ends in a zero byte.
  std::strncpy(NameIn(entry), name, L::mod_entry::kNameBytes - 1);
  L::WritePointer(nodes_.back(), L::mod_node::kEntry, entry);
  return entry;
}

// The first node is part of the data handler and can't be removed, only emptied. The next file
// added takes position 0 again.
void World::ClearModList() {
  nodes_.clear();
  void* first = static_cast<unsigned char*>(dataHandler_.get()) + L::data_handler::kFirstNode;
  L::WritePointer(first, L::mod_node::kEntry, nullptr);
  L::WritePointer(first, L::mod_node::kNext, nullptr);
}

void World::AddEntrylessNode() {
  if (nodes_.empty()) {
    // The first node lies inside the data handler's page; later ones get their own blocks and are
    // linked from the node before.
    nodes_.push_back(static_cast<unsigned char*>(dataHandler_.get()) + L::data_handler::kFirstNode);
    return;
  }
  void* node = Allocate<void>(L::mod_node::kSize);
  L::WritePointer(nodes_.back(), L::mod_node::kNext, node);
  nodes_.push_back(node);
}

void World::RemoveDataHandler() { Publish(nullptr); }

FormId World::IdIn(const char* fileName, std::uint32_t localId) const {
  for (std::size_t position = 0; position < nodes_.size() && position < 0xFF; ++position) {
    void* entry = L::ReadPointer(nodes_[position], L::mod_node::kEntry);
    if (entry && SameFileName(NameIn(entry), fileName)) {
      // The node's position becomes the top byte: position 2 with local id 0xD62 gives 0x02000D62.
      // Nodes without an entry still use up a position. The local id is not masked, so it must fit
      // in 24 bits.
      return (FormId(position) << 24) | localId;
    }
  }
  std::abort();  // a form of a file the world has not loaded
}

TESForm* World::NewForm(FormId id) { return NewRecord<TESForm>(Kind::Form, L::form::kSize, id); }

TESRace* World::NewRace() {
  return NewRecord<TESRace>(Kind::Race, L::race::kSize, nextRuntimeId_++);
}

BGSKeywordForm* World::GiveKeywords(TESRace* race, std::vector<TESForm*> keywords) {
  // The component is a part of the race record, not a record of its own, so it has no entry in
  // kinds_.
  auto* component = reinterpret_cast<BGSKeywordForm*>(reinterpret_cast<unsigned char*>(race) +
                                                      L::race::kKeywords);
  L::Write(component, L::keywords::kCount, std::uint32_t(keywords.size()));
  L::WritePointer(component, L::keywords::kArray, FencedArray(keywords, keywordFence_));
  keywordComponents_[race] = component;
  return component;
}

TESNPC* World::NewNpc(TESRace* race) {
  auto* npc = NewRecord<TESNPC>(Kind::Npc, L::npc::kSize, nextRuntimeId_++);
  L::WritePointer(npc, L::npc::kRace, race);
  return npc;
}

Actor* World::NewActor(TESForm* baseForm) {
  auto* actor = NewRecord<Actor>(Kind::Actor, L::actor::kSize, nextRuntimeId_++);
  L::WritePointer(actor, L::actor::kBaseForm, baseForm);
  return actor;
}

void World::SetAddedForms(Actor* actor, std::vector<TESForm*> forms) {
  const auto size = std::uint32_t(forms.size());
  SetAddedWords(actor, {size, FencedArray(forms, addedFormFence_), size});
}

void World::SetSingleAddedForm(Actor* actor, TESForm* form, std::uint32_t count) {
  // Here the data word holds the form itself instead of an array's address, and kSingleElement in
  // the allocation word marks that. The count is the caller's and need not be 1.
  SetAddedWords(actor, {L::actor::kSingleElement, form, count});
}

// Applies to arrays built afterwards; existing ones keep their fences, and Reset clears both.
void World::SetFences(TESForm* keyword, TESForm* addedForm) {
  keywordFence_ = keyword;
  addedFormFence_ = addedForm;
}

TESForm** World::FencedArray(const std::vector<TESForm*>& forms, TESForm* fence) {
  if (forms.empty()) return nullptr;
  // Three forms take five slots: fence, the three forms, fence. The caller gets the address of the
  // second slot, so a read one step outside either end finds the fence. An empty list gets a null
  // pointer and no fences.
  auto* slots = Allocate<TESForm*>((forms.size() + 2) * sizeof(TESForm*));
  slots[0] = fence;
  std::memcpy(slots + 1, forms.data(), forms.size() * sizeof(TESForm*));
  slots[forms.size() + 1] = fence;
  return slots + 1;
}

// The array stays as it was. A count of 4 over three keywords makes the last read meet the closing
// fence.
void World::SetKeywordCount(BGSKeywordForm* component, std::uint32_t count) {
  L::Write(component, L::keywords::kCount, count);
}

World::AddedWords World::AddedWordsOf(const Actor* actor) {
  return {L::Read(actor, L::actor::kAddedAllocation), L::ReadPointer(actor, L::actor::kAddedData),
          L::Read(actor, L::actor::kAddedCount)};
}

void World::SetAddedWords(Actor* actor, const AddedWords& words) {
  L::Write(actor, L::actor::kAddedAllocation, words.allocation);
  L::WritePointer(actor, L::actor::kAddedData, words.data);
  L::Write(actor, L::actor::kAddedCount, words.count);
}

TESQuest* World::NewQuest(FormId id, std::uint32_t aliasCount) {
  auto* quest = NewRecord<TESQuest>(Kind::Quest, L::quest::kSize, id);
  SetQuestWords(quest, {L::quest::kRunning, 0, aliasCount});
  // The aliases pointer stays null in this case, so AliasOf must not be called on such a quest.
  if (aliasCount == 0) return quest;
  auto* aliases = Allocate<BGSBaseAlias*>(aliasCount * sizeof(BGSBaseAlias*));
  for (std::uint32_t i = 0; i < aliasCount; ++i) {
    aliases[i] = Allocate<BGSBaseAlias>(L::alias::kSize);
  }
  L::WritePointer(quest, L::quest::kAliases, aliases);
  return quest;
}

World::QuestWords World::QuestWordsOf(const TESQuest* quest) {
  return {L::Read<std::uint16_t>(quest, L::quest::kFlags), L::Read(quest, L::quest::kState),
          L::Read(quest, L::quest::kAliasCount)};
}

// Changing the alias count does not resize the alias array, which keeps the length NewQuest gave
// it.
void World::SetQuestWords(TESQuest* quest, const QuestWords& words) {
  L::Write(quest, L::quest::kFlags, words.flags);
  L::Write(quest, L::quest::kState, words.state);
  L::Write(quest, L::quest::kAliasCount, words.aliasCount);
}

const BGSBaseAlias* World::AliasOf(const TESQuest* quest, std::uint32_t i) {
  // There is no range check: `i` must be below the alias count given to NewQuest.
  return static_cast<BGSBaseAlias* const*>(L::ReadPointer(quest, L::quest::kAliases))[i];
}

// Only the lookup by id fails afterwards. The record's memory and kind remain, so a pointer
// already held can still be cast.
void World::Forget(FormId id) { byId_.erase(id); }

World::ThreadCalls World::CallsOnThisThread() { return tCalls; }

const void* World::FirstModNode() const {
  DataHandler* const* place = ThePlaces().dataHandler;
  const void* handler = place ? *place : nullptr;
  if (!handler) return nullptr;
  return static_cast<const unsigned char*>(handler) + L::data_handler::kFirstNode;
}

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

const BGSKeywordForm* World::KeywordComponentOf(const void* race) const {
  if (kinds_.find(race) == kinds_.end()) return nullptr;
  auto component = keywordComponents_.find(static_cast<const TESRace*>(race));
  return component == keywordComponents_.end() ? nullptr : component->second;
}

TESForm* World::LookupFormById(FormId id) {
  ++tCalls.lookups;
  tCalls.lookedUp += id;
  if (keepSeen) {
    Locked l(seenLock_);
    // Every call made while keepSeen is set is counted, but only the first seenKept ids are
    // stored: with 2 kept, five calls leave a count of 5 and two ids.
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
  // A null object is logged above before it is answered with null.
  if (!object) return nullptr;
  const Places& places = ThePlaces();
  auto kind = kinds_.find(object);
  if (kind == kinds_.end()) return nullptr;
  if (from == places.formType && to == places.npcType) {
    return kind->second == Kind::Npc ? object : nullptr;
  }
  if (from == places.raceType && to == places.keywordComponentType) {
    auto component = keywordComponents_.find(static_cast<const TESRace*>(object));
    // This cast returns an address inside the race record, whereas the NPC cast above returns the
    // object's own. A race that was never given keywords yields null.
    return component == keywordComponents_.end() ? nullptr : component->second;
  }
  return nullptr;
}

}  // namespace sim
