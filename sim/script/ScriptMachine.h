#pragma once
// The simulated game's script machine: the registry, its handle and bind policies, class records,
// script objects with their lock words, values and argument lists, interned strings and the form
// heap. Tests steer it through `ScriptFaults` and read back what the plugin made it do.
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "sim/runtime/Conventions.h"
#include "sim/script/ScriptRecords.h"

// The game's records and services, known here by name alone (ScriptRecords.h).
struct Actor;
struct ScriptRegistry;
struct HandlePolicy;
struct BindPolicy;

namespace sim {

// Class records and type ids exist for this form type only.
constexpr std::uint32_t kActorClassType = 62;
constexpr const char* kActorClassName = "Actor";
// The form type under which events are sent to a quest's alias.
constexpr std::uint32_t kEventTargetType = 137;

// What a scenario breaks; all off after Reset.
struct ScriptFaults {
  bool classLookupFails = false;      // GetClassForType reports failure, slot untouched
  bool classLookupGivesNone = false;  // reports success, slot none
  bool classLookupGivesLast = false;  // hands out the registry's own reference, the last one
  bool typeIdLookupFails = false;     // GetTypeIdForClass reports failure
  bool createFails = false;           // CreateScriptObject reports failure, slot untouched
  bool createGivesNone = false;       // reports success, slot none
  bool handlesNotOfType = false;      // IsHandleOfType reports false
  std::optional<ObjectHandle> createdHandle;  // CreateHandle gives this one, for any object
  std::optional<std::uint32_t> assignedType;  // AssignValue writes this type word instead
  std::optional<std::uint32_t> argListRoom;   // ResizeArgList leaves at most this many values
  // The first this many constructions of a FixedString raise, the game's way (GameExceptions.h),
  // before they write anything; counted down by each, on any thread.
  std::uint32_t constructionRaises = 0;
};

// How much the machine keeps of what it sees; benchmarks and long runs keep only the counts.
struct QueuedEvent;
struct ScriptTuning {
  bool keepCalls = true;           // Calls()
  bool keepEvents = true;          // Events()
  bool lingerInHandleRefs = true;  // widens the window in which two handle-reference calls meet
  // Shown each event as it is queued, on the queuing thread, with none of the machine's locks held.
  void (*onEvent)(const QueuedEvent& event) = nullptr;
};

// Calls by the plugin, one counter per operation. The machine's own inner calls are not counted.
struct PolicyCounts {
  std::uint32_t isHandleOfType = 0;
  std::uint32_t getInvalidHandle = 0;
  std::uint32_t createHandle = 0;
  std::uint32_t addHandleRef = 0;
  std::uint32_t releaseHandleRef = 0;
  bool operator==(const PolicyCounts&) const = default;
};

struct ScriptCounts {
  std::uint32_t getClassForType = 0;
  std::uint32_t getTypeIdForClass = 0;
  std::uint32_t createScriptObject = 0;
  std::uint32_t findScriptObject = 0;
  std::uint32_t queueEvent = 0;
  std::uint32_t getHandlePolicy = 0;
  std::uint32_t getBindPolicy = 0;
  PolicyCounts registryPolicy;  // the policy GetHandlePolicy hands out
  PolicyCounts globalPolicy;    // the one published at the global handle-policy place
  std::uint32_t bindObject = 0;
  std::uint32_t destroyValue = 0;
  std::uint32_t assignValue = 0;
  std::uint32_t resizeArgList = 0;
  std::uint32_t destroyClassInfo = 0;
  std::uint32_t destroyScriptObject = 0;
  std::uint32_t formHeapFree = 0;
  std::uint32_t constructFixedString = 0;
  // Handle-reference calls on one handle that ran at the same time as another on it.
  std::uint32_t handleRefOverlaps = 0;

  // Calls on the registry and on either handle policy.
  std::uint32_t RegistryAndPolicyCalls() const;
};

enum class ScriptOp {
  kGetClassForType,     // arg: form type
  kGetTypeIdForClass,   // arg: class name text
  kCreateScriptObject,  // arg: class name text
  kFindScriptObject,    // arg: handle; arg2: class name text
  kQueueEvent,          // arg: handle; arg2: the arguments object
  kGetHandlePolicy,
  kGetBindPolicy,
  kIsHandleOfType,  // arg: handle; arg2: type id
  kGetInvalidHandle,
  kCreateHandle,      // arg: form type; arg2: the native object
  kAddHandleRef,      // arg: handle
  kReleaseHandleRef,  // arg: handle
  kBindObject,        // arg: handle; arg2: the slot's address
  kDestroyValue,
  kAssignValue,    // arg2: the source
  kResizeArgList,  // arg: count
  kDestroyClassInfo,
  kDestroyScriptObject,
  kFormHeapFree,  // arg2: the memory
  kConstructFixedString,
};

// One call by the plugin, in the order made; `self` is the record the call was made on.
struct ScriptCall {
  ScriptOp op;
  const void* self;
  std::uint64_t arg = 0;
  std::uintptr_t arg2 = 0;
};

// A value of a queued event's argument list as it stood when the arguments object had filled it.
struct QueuedValue {
  std::uint32_t type;
  std::uint32_t data;
  const ScriptObject* object;  // the object an object value names, or none
  const void* native;          // the native object it is bound to, or none
};

struct QueuedEvent {
  ObjectHandle target;
  std::string name;
  bool filled;  // what FillArguments returned
  std::vector<QueuedValue> values;
};

// What must come back to where it was when a scenario has released all it held.
struct ScriptBalances {
  std::int64_t classReferences = 0;  // beyond the registry's own and each live object's one
  std::uint32_t liveClasses = 0;
  std::uint32_t liveObjects = 0;
  std::uint64_t lockReferences = 0;    // sum of the live objects' lock counts
  std::uint32_t busyObjects = 0;       // lock words left busy
  std::int64_t handleReferences = 0;   // added less released, over all handles
  std::uint32_t handleMismatches = 0;  // handles whose references differ from their objects at 2+
  std::uint32_t errors = 0;            // misuse the machine saw (see Errors)
  bool operator==(const ScriptBalances&) const = default;
};
std::ostream& operator<<(std::ostream& out, const ScriptBalances& b);

class Script {
 public:
  // Builds a fresh machine and publishes it at ThePlaces(): the script machine record (registry
  // at +0x100) and the global handle policy. Frees whatever the last one held.
  void Reset();

  ScriptFaults& faults();
  ScriptTuning& tuning();
  ScriptCounts Counts() const;
  std::vector<ScriptCall> Calls() const;
  std::vector<QueuedEvent> Events() const;
  // The first kErrorsKept misuses seen, in order; Balances() counts them all.
  static constexpr std::size_t kErrorsKept = 100;
  std::vector<std::string> Errors() const;
  ScriptBalances Balances() const;

  ScriptRegistry* registry() const;
  HandlePolicy* registryPolicy() const;
  HandlePolicy* globalPolicy() const;
  BindPolicy* bindPolicy() const;

  // The registry's class record for actors (made anew if a fault let it go).
  ScriptClassInfo* ActorClass();
  // A native object's handle: its address, with the form type in the high word.
  static ObjectHandle HandleOf(const void* native, std::uint32_t formType);
  static ObjectHandle InvalidHandle();

  // A script object for the actor, bound as the game would have bound it, holding `lockCount`
  // references that the caller owns (with the handle reference a count of 2 or more carries).
  ScriptObject* AddObject(const Actor* actor, std::uint32_t lockCount);
  // The object bound to the actor's handle, or none.
  ScriptObject* ObjectFor(const Actor* actor) const;
  bool IsLive(const ScriptObject* object) const;
  // The native object the script object is bound to, or none.
  const void* NativeOf(const ScriptObject* object) const;
  // Drops a reference the caller owns, as the game does: the last one destroys the object.
  void Unlock(ScriptObject* object);

  // Values as the game handles them, not counted as the plugin's calls.
  void Hold(ScriptValue* value, ScriptObject* object);  // an object value with a lock reference
  void Release(ScriptValue* value);                     // the game's DestroyValue
  std::uint32_t ObjectType() const;                     // the type word of an actor value

  // References on an actor's handle, added less released.
  std::int64_t HandleReferences(ObjectHandle handle) const;
};

// The one machine of the process. Built by Reset, not at static initialisation.
Script& TheScript();

// An argument list the machine made; its values are released with it.
class ArgList {
 public:
  explicit ArgList(std::uint32_t count = 0);
  ~ArgList();
  ArgList(const ArgList&) = delete;
  ArgList& operator=(const ArgList&) = delete;

  ScriptArgList* get() { return reinterpret_cast<ScriptArgList*>(list_); }
  ScriptValue& operator[](std::uint32_t i) { return *script::ValueAt(script::ValuesOf(get()), i); }
  std::uint32_t size() const {
    return script::CountOf(reinterpret_cast<const ScriptArgList*>(list_));
  }

 private:
  alignas(8) unsigned char list_[layout::arg_list::kSize] = {};
};

}  // namespace sim
