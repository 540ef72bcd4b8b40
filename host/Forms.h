#pragma once
#include <cstddef>
#include <cstdint>

#include "host/Types.h"

// Game records as runtime 1.9.32.0 lays them out; only the fields the plugin reads are named.

struct TESForm {
  std::uint8_t pad00[0x0C];  // 00
  FormId formId;             // 0C
};
static_assert(offsetof(TESForm, formId) == 0x0C);

// The actor's list of forms added to it at run time.
struct AddedFormList {
  std::uint32_t allocation;  // 00  bit 31: one element, kept in `data` itself
  void* data;                // 04  TESForm** array, or the single TESForm*
  std::uint32_t count;       // 08
};
constexpr std::uint32_t kAddedFormListSingle = 0x80000000;

struct Actor {
  std::uint8_t pad00[0x24];  // 00
  TESForm* baseForm;         // 24
  std::uint8_t pad28[0xD4];  // 28
  AddedFormList addedForms;  // FC
};
static_assert(offsetof(Actor, baseForm) == 0x24);
static_assert(offsetof(Actor, addedForms) == 0xFC);
static_assert(offsetof(Actor, addedForms) + offsetof(AddedFormList, data) == 0x100);
static_assert(offsetof(Actor, addedForms) + offsetof(AddedFormList, count) == 0x104);

struct TESRace;

struct TESNPC {
  std::uint8_t pad00[0xC4];  // 00
  TESRace* race;             // C4
};
static_assert(offsetof(TESNPC, race) == 0xC4);

// The keyword component of a race, reached by a run-time cast.
struct BGSKeywordForm {
  std::uint32_t pad00;  // 00
  TESForm** keywords;   // 04
  std::uint32_t count;  // 08
};
static_assert(offsetof(BGSKeywordForm, keywords) == 0x04);
static_assert(offsetof(BGSKeywordForm, count) == 0x08);

struct BGSBaseAlias;

struct TESQuest {
  std::uint8_t pad00[0x30];  // 00
  BGSBaseAlias** aliases;    // 30
  std::uint32_t pad34;       // 34
  std::uint32_t aliasCount;  // 38
  std::uint8_t pad3C[0x44];  // 3C
  std::uint16_t flags;       // 80
  std::uint8_t pad82[0xC6];  // 82
  std::uint32_t state;       // 148
};
static_assert(offsetof(TESQuest, aliases) == 0x30);
static_assert(offsetof(TESQuest, aliasCount) == 0x38);
static_assert(offsetof(TESQuest, flags) == 0x80);
static_assert(offsetof(TESQuest, state) == 0x148);

constexpr std::uint16_t kQuestRunning = 0x0001;
constexpr std::uint16_t kQuestStopping = 0x0080;
