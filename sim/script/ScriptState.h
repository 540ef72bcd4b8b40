#pragma once
// Inside the simulated script machine: its records and tables, shared by the files of this folder.
#include <cstddef>
#include <map>
#include <set>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "sim/locks/RaceDetectors.h"
#include "sim/locks/SpinLock.h"
#include "sim/script/ScriptMachine.h"

namespace sim::script {

// A handle as the plugin passes it, low word first.
inline ObjectHandle Handle(std::uint32_t low, std::uint32_t high) {
  return (ObjectHandle{high} << 32) | low;
}

// A slot function as its table holds it.
template <class Fn>
void* Entry(Fn fn) {
  return reinterpret_cast<void*>(fn);
}

// The machine's own slot numbers, kept apart from the plugin's so that a wrong number shows.
namespace Slot {
constexpr unsigned kGetClassForType = 10;
constexpr unsigned kGetTypeIdForClass = 13;
constexpr unsigned kCreateScriptObject = 20;
constexpr unsigned kFindScriptObject = 27;
constexpr unsigned kQueueEvent = 35;
constexpr unsigned kGetHandlePolicy = 44;
constexpr unsigned kGetBindPolicy = 46;
constexpr unsigned kRegistrySlots = 48;

constexpr unsigned kIsHandleOfType = 1;
constexpr unsigned kGetInvalidHandle = 3;
constexpr unsigned kCreateHandle = 4;
constexpr unsigned kAddHandleRef = 9;
constexpr unsigned kReleaseHandleRef = 10;
constexpr unsigned kPolicySlots = 11;
}  // namespace Slot

constexpr std::uint32_t kBusy = 0x80000000;

// What a value's type word reads as, in the machine's own reading: a word up to 15 is a type
// number itself; above, it is a class record's address, read as an object of that class, or as
// an array of them when its lowest bit is set.
namespace ValueType {
constexpr std::uint32_t kObject = 1;
constexpr std::uint32_t kObjectArray = 11;
constexpr std::uint32_t kLastNumber = 15;
}  // namespace ValueType

constexpr std::uint32_t TypeOfWord(std::uint32_t word) {
  if (word <= ValueType::kLastNumber) return word;
  return (word & 1) != 0 ? ValueType::kObjectArray : ValueType::kObject;
}

// The records the plugin sees lie at the start of the machine's own, in the table's layout.
struct SimClass {
  alignas(8) unsigned char info[layout::class_info::kSize] = {};  // 00  what the plugin sees
  std::uint32_t formType = 0;

  ScriptClassInfo* Info() { return reinterpret_cast<ScriptClassInfo*>(info); }
  std::uint32_t* RefCount() { return RefCountOf(Info()); }
  const char* Name() { return TextOf(NameOf(Info())); }
};
static_assert(offsetof(SimClass, info) == 0);

inline SimClass* SimClassOf(ScriptClassInfo* info) { return reinterpret_cast<SimClass*>(info); }

struct SimObject {
  SimObject() { TellAtomicWord(LockWordOf(Record()), sizeof(std::uint32_t)); }
  ~SimObject() { TellAtomicWordGone(LockWordOf(Record()), sizeof(std::uint32_t)); }
  SimObject(const SimObject&) = delete;
  SimObject& operator=(const SimObject&) = delete;

  ScriptObject* Record() { return reinterpret_cast<ScriptObject*>(record); }

  alignas(8) unsigned char record[layout::script_object::kSize] = {};  // 00  what the plugin sees
  const void* native = nullptr;                                        // bound to, or none
};
static_assert(offsetof(SimObject, record) == 0);

inline SimObject* SimObjectOf(ScriptObject* object) { return reinterpret_cast<SimObject*>(object); }

using Table = void* const*;

struct RegistryRecord {
  Table vtable;
};
struct PolicyRecord {
  Table vtable;
  bool global;
};
struct BindPolicyRecord {
  Table vtable;
};

struct Allocation {
  bool isObject;
  bool destroyed;
};

struct State {
  ScriptFaults faults;
  ScriptTuning tuning;

  // Tables, under `tables`. Code holding it may take `records`.
  SpinLock tables;
  std::map<const void*, Allocation> heap;
  std::map<std::uint32_t, SimClass*> classes;  // each holds the registry's reference
  std::map<std::pair<ObjectHandle, const char*>, SimObject*> bound;
  std::set<const ScriptValue*> argArrays;  // each made by NewValues

  // What the plugin did, under `records`, a leaf: nothing else is taken while it is held.
  SpinLock records;
  ScriptCounts counts;
  std::vector<ScriptCall> calls;
  std::vector<QueuedEvent> events;
  std::vector<std::string> errors;  // the first Script::kErrorsKept
  std::uint32_t errorCount = 0;
  std::map<ObjectHandle, std::int64_t> handleRefs;
  std::map<ObjectHandle, const void*> natives;
  std::map<ObjectHandle, std::int32_t> inFlight;  // handle-reference calls running, by handle

  SpinLock strings;
  std::unordered_set<std::string> interned;

  alignas(8) unsigned char machine[layout::script_machine::kSize] = {};
  RegistryRecord registry{};
  PolicyRecord registryPolicy{};
  PolicyRecord globalPolicy{};
  BindPolicyRecord bindPolicy{};
  void* registryTable[Slot::kRegistrySlots] = {};
  void* policyTable[Slot::kPolicySlots] = {};
  void* bindTable[1] = {};

  ~State();
  void FreeAll();
};

State& TheState();

// Counts one call by the plugin and logs it.
void Count(std::uint32_t ScriptCounts::*counter, ScriptCall call);
void CountPolicy(const PolicyRecord* policy, std::uint32_t PolicyCounts::*counter, ScriptCall call);
void Error(std::string what);

const char* Intern(const char* text);

// Fills the slot tables and the records that point at them.
void BuildRegistry(State& state);
void BuildPolicies(State& state);

// Handle references, as the game's handle policy keeps them.
void AddHandleReference(ObjectHandle handle);
void ReleaseHandleReference(ObjectHandle handle);
const void* NativeOfHandle(ObjectHandle handle);

// The game's own side of the lock protocol. TryLock refuses a word at 0: an object nobody holds
// is on its way to destruction. Unlock destroys and frees the object at 0.
bool TryLock(ScriptObject* object);
void Lock(ScriptObject* object);
void Unlock(ScriptObject* object);

// With `tables` held.
SimClass* ActorClassLocked(State& state);
SimClass* ClassNamedLocked(State& state, const char* name);
bool IsLiveLocked(const State& state, const void* memory, bool isObject);
void DestroyObjectLocked(State& state, SimObject* object);
void DestroyClassLocked(State& state, SimClass* classRecord);
void FreeLocked(State& state, void* memory);
void ReleaseClassLocked(State& state, SimClass* classRecord);

// Values and lists, as the game handles them.
void ReleaseValue(ScriptValue* value);
ScriptValue* NewValues(std::uint32_t count);
void FreeValues(ScriptValue* values, std::uint32_t count);
void ResizeList(ScriptArgList* list, std::uint32_t count);

}  // namespace sim::script
