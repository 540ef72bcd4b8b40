#pragma once
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include "sim/locks/SpinLock.h"

// The game's records, known here by name alone: the world lays them out through its own table
// (Layout.h), not through the plugin's declarations.
struct TypeDescriptor;
struct TESForm;
struct TESRace;
struct TESNPC;
struct TESQuest;
struct Actor;
struct BGSKeywordForm;
struct BGSBaseAlias;
struct ModEntry;
struct DataHandler;
using FormId = std::uint32_t;

namespace sim {

// What the plugin asked the run-time cast, argument by argument.
struct CastCall {
  const void* object;
  std::int32_t zero;
  const TypeDescriptor* from;
  const TypeDescriptor* to;
  std::int32_t zero2;
};

// The simulated game's forms and its data handler with the mod list, as real records in the
// runtime's layouts as sim/runtime/Layout.h gives them. Built by tests and the fake game through
// the builders below; the game's entry points (LookupFormById, RuntimeDynamicCast) answer from it
// and note each call.
class World {
 public:
  // Ids of forms that belong to no file, as the game gives to forms made at run time.
  static constexpr FormId kFirstRuntimeId = 0xFF000800;

  World() { Reset(); }
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // Forgets every record and call seen, and publishes a new data handler with an empty mod
  // list at the data handler's place, read now.
  void Reset();

  // Appends to the mod list; the first node is the one stored in the data handler itself.
  ModEntry* AddModFile(const char* name);
  void ClearModList();
  void AddEntrylessNode();
  // The data handler's place then holds none.
  void RemoveDataHandler();
  DataHandler* TheDataHandler() const { return static_cast<DataHandler*>(dataHandler_.get()); }
  // The data handler lies alone on a page of its own, at its start: every walk of the mod list
  // begins at the first node stored in it, so that a guard on this page sees each event in which
  // the plugin reads the list, and nothing else.
  static constexpr std::size_t kPageSize = 0x1000;
  const void* DataHandlerPage() const { return dataHandler_.get(); }
  // The FormId that a form of the named file gets: the position of the first node of that name
  // (FileNames.h) in the top byte.
  FormId IdIn(const char* fileName, std::uint32_t localId) const;

  TESForm* NewForm(FormId id);
  TESRace* NewRace();
  // The race's keyword component, found by the run-time cast; the array is none when empty.
  BGSKeywordForm* GiveKeywords(TESRace* race, std::vector<TESForm*> keywords);
  TESNPC* NewNpc(TESRace* race);
  Actor* NewActor(TESForm* baseForm);
  void SetAddedForms(Actor* actor, std::vector<TESForm*> forms);
  // The single-element list: the form kept in the data word itself, flagged in the allocation
  // word; `count` may claim more elements than the one.
  void SetSingleAddedForm(Actor* actor, TESForm* form, std::uint32_t count = 1);
  // The component's count word, which may be below what its array holds.
  static void SetKeywordCount(BGSKeywordForm* component, std::uint32_t count);
  // The list's three words as they stand, and set one by one: any shape the game can hold.
  struct AddedWords {
    std::uint32_t allocation;
    const void* data;
    std::uint32_t count;
  };
  static AddedWords AddedWordsOf(const Actor* actor);
  static void SetAddedWords(Actor* actor, const AddedWords& words);
  // The form put in the word just before and just after each keyword array and added-form array
  // made from now on, as the game's memory holds something there: a reading of one element too
  // many, or of one before the first, then meets it.
  void SetFences(TESForm* keyword, TESForm* addedForm);
  // A running quest with `aliasCount` aliases.
  TESQuest* NewQuest(FormId id, std::uint32_t aliasCount);
  // The words of a quest the running test reads, and its aliases.
  struct QuestWords {
    std::uint16_t flags;
    std::uint32_t state;
    std::uint32_t aliasCount;
  };
  static QuestWords QuestWordsOf(const TESQuest* quest);
  static void SetQuestWords(TESQuest* quest, const QuestWords& words);
  static const BGSBaseAlias* AliasOf(const TESQuest* quest, std::uint32_t i);
  // The lookup yields none for the id from now on; the form itself stays.
  void Forget(FormId id);

  // Noted by the lookups, which combat events on several threads make at once: every call
  // counted, the first `seenKept` of each kind kept.
  struct Seen {
    std::vector<FormId> lookups;
    std::vector<CastCall> casts;
    std::uint64_t lookupCalls = 0;
    std::uint64_t castCalls = 0;
  } seen;
  bool keepSeen = true;             // benchmarks turn the notes off
  std::size_t seenKept = SIZE_MAX;  // long runs keep the counts alone

  // The lookups and casts made on the calling thread, counted whether or not notes are kept, so
  // that what one delivery of an event asked can be told apart from what other threads asked.
  struct ThreadCalls {
    std::uint64_t lookups = 0;
    std::uint64_t lookedUp = 0;  // the sum of the ids looked up
    std::uint64_t casts = 0;
  };
  static ThreadCalls CallsOnThisThread();

  // The world read as the game knows it, without counting as a call of the plugin's.
  TESForm* FormOf(FormId id) const;
  bool IsNpcBase(const void* form) const;
  bool IsActor(const void* form) const;
  const BGSKeywordForm* KeywordComponentOf(const void* race) const;
  // The mod list's first node, where the data handler's place points now; none without one.
  const void* FirstModNode() const;

  TESForm* LookupFormById(FormId id);
  void* RuntimeDynamicCast(void* object, std::int32_t zero, const TypeDescriptor* from,
                           const TypeDescriptor* to, std::int32_t zero2);

 private:
  enum class Kind { Form, Race, Npc, Actor, Quest };

  template <class T>
  T* Allocate(std::size_t size);
  template <class T>
  T* NewRecord(Kind kind, std::size_t size, FormId id);
  void Publish(void* dataHandler);
  TESForm** FencedArray(const std::vector<TESForm*>& forms, TESForm* fence);

  struct FreePage {
    void operator()(void* page) const;
  };

  std::vector<std::unique_ptr<std::uint64_t[]>> blocks_;
  std::unique_ptr<void, FreePage> dataHandler_;
  std::vector<void*> nodes_;
  std::map<FormId, TESForm*> byId_;
  std::unordered_map<const void*, Kind> kinds_;
  std::unordered_map<const TESRace*, BGSKeywordForm*> keywordComponents_;
  FormId nextRuntimeId_ = kFirstRuntimeId;
  TESForm* keywordFence_ = nullptr;
  TESForm* addedFormFence_ = nullptr;
  SpinLock seenLock_;
};

World& TheWorld();

}  // namespace sim
