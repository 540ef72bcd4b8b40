#pragma once
#include <cstddef>
#include <cstdint>

#include "host/Conventions.h"

// The game's interned string: one word naming the shared text.
struct FixedString {
  const char* data;  // 00
};
static_assert(sizeof(FixedString) == 4);

struct ScriptValue {
  std::uint32_t type;  // 00  type number 0..15, or a ScriptClassInfo address (bit 0: array)
  std::uint32_t data;  // 04
};
static_assert(sizeof(ScriptValue) == 8);

namespace ScriptType {
constexpr std::uint32_t kNone = 0;
constexpr std::uint32_t kObject = 1;
constexpr std::uint32_t kInt = 3;
constexpr std::uint32_t kObjectArray = 11;
constexpr std::uint32_t kLastPlain = 15;
}  // namespace ScriptType

// What a type word reads as: a class address stands for an object, or an object array.
constexpr std::uint32_t ReadScriptType(std::uint32_t type) {
  if (type <= ScriptType::kLastPlain) return type;
  return (type & 1) ? ScriptType::kObjectArray : ScriptType::kObject;
}

struct ScriptClassInfo {
  std::uint32_t refCount;  // 00
  FixedString name;        // 04
};
static_assert(offsetof(ScriptClassInfo, name) == 0x04);

struct ScriptObject {
  std::uint32_t pad00;         // 00
  ScriptClassInfo* classInfo;  // 04
  std::uint32_t pad08[2];      // 08
  std::uint32_t handleLow;     // 10
  std::uint32_t handleHigh;    // 14
  std::uint32_t lockWord;      // 18
};
static_assert(offsetof(ScriptObject, classInfo) == 0x04);
static_assert(offsetof(ScriptObject, handleLow) == 0x10);
static_assert(offsetof(ScriptObject, handleHigh) == 0x14);
static_assert(offsetof(ScriptObject, lockWord) == 0x18);

constexpr std::uint32_t kLockBusy = 0x80000000;

struct ScriptArgList {
  std::uint32_t pad00;  // 00
  ScriptValue* values;  // 04
  std::uint32_t pad08;  // 08
  std::uint32_t count;  // 0C
};
static_assert(offsetof(ScriptArgList, values) == 0x04);
static_assert(offsetof(ScriptArgList, count) == 0x0C);

// Services reached through their virtual slots (see RuntimeBinding.h).
struct ScriptRegistry;
struct HandlePolicy;
struct BindPolicy;

struct ScriptMachine {
  std::uint8_t pad000[0x100];  // 000
  ScriptRegistry* registry;    // 100
};
static_assert(offsetof(ScriptMachine, registry) == 0x100);

// The registry has an event's arguments written into its list through slot 1. Slot 0 is one
// destroy slot, as the game's compiler lays it out.
class IFunctionArguments {
 public:
  virtual VK_THISCALL void* Destroy(std::uint32_t /*flags*/) { return this; }
  virtual VK_THISCALL bool FillArguments(ScriptArgList* list) const = 0;

 protected:
  ~IFunctionArguments() = default;
};

using ObjectHandle = std::uint64_t;

constexpr std::uint32_t HandleLow(ObjectHandle h) { return static_cast<std::uint32_t>(h); }
constexpr std::uint32_t HandleHigh(ObjectHandle h) { return static_cast<std::uint32_t>(h >> 32); }
