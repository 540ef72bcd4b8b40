// The simulated script machine as a whole: building it, and what it tells the tests.
#include "sim/script/ScriptMachine.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

#include "sim/runtime/Places.h"
#include "sim/script/ScriptState.h"

namespace sim {
namespace script {

// Keeps the simulated machine in one process-wide State, which `Script::Reset` rebuilds and the
// other members read or steer. Two locks split it: `tables` guards the heap, registered classes,
// bindings and argument arrays; `records` guards counts, calls, events, errors and handle
// references. Code needing both takes `tables` first, as `Balances` does, and `Error` can
// therefore be called with `tables` held. `Reset` has to run before anything else, because it
// builds the function tables and publishes the machine's addresses.
State& TheState() {
  static State state;
  return state;
}

State::~State() { FreeAll(); }

// Deletes what is left whatever its reference count or lock word says, including records destroyed
// but not yet freed, since those stay in `heap` until FreeLocked. `heap` and `argArrays` own their
// memory; `classes` and `bound` only point into `heap` and are just cleared.
void State::FreeAll() {
  Locked t(tables);
  for (auto& [memory, allocation] : heap) {
    if (allocation.isObject) {
      delete static_cast<const SimObject*>(memory);
    } else {
      delete static_cast<const SimClass*>(memory);
    }
  }
  // The arrays are deleted as the raw bytes they are held as, so no value's references are
  // released here.
  for (const ScriptValue* values : argArrays)
    delete[] reinterpret_cast<const unsigned char*>(values);
  heap.clear();
  classes.clear();
  bound.clear();
  argArrays.clear();
}

// The counter goes up even when `keepCalls` is off; only the list of calls stops growing.
void Count(std::uint32_t ScriptCounts::*counter, ScriptCall call) {
  State& s = TheState();
  Locked r(s.records);
  ++(s.counts.*counter);
  if (s.tuning.keepCalls) s.calls.push_back(call);
}

void CountPolicy(const PolicyRecord* policy, std::uint32_t PolicyCounts::*counter,
                 ScriptCall call) {
  State& s = TheState();
  Locked r(s.records);
  PolicyCounts& counts = policy->global ? s.counts.globalPolicy : s.counts.registryPolicy;
  ++(counts.*counter);
  if (s.tuning.keepCalls) s.calls.push_back(call);
}

void Error(std::string what) {
  State& s = TheState();
  Locked r(s.records);
  // The count rises before the limit is tested, so the 101st misuse is still counted but neither
  // printed nor kept.
  if (s.errorCount++ >= Script::kErrorsKept) return;
  std::fprintf(stderr, "sim script machine: %s\n", what.c_str());
  s.errors.push_back(std::move(what));
}

}  // namespace script

using namespace script;

std::uint32_t ScriptCounts::RegistryAndPolicyCalls() const {
  // Fetching the bind policy is a registry call and is included; `bindObject` itself is not.
  std::uint32_t n = getClassForType + getTypeIdForClass + createScriptObject + findScriptObject +
                    queueEvent + getHandlePolicy + getBindPolicy;
  for (const PolicyCounts& p : {registryPolicy, globalPolicy}) {
    n += p.isHandleOfType + p.getInvalidHandle + p.createHandle + p.addHandleRef +
         p.releaseHandleRef;
  }
  return n;
}

std::ostream& operator<<(std::ostream& out, const ScriptBalances& b) {
  return out << "{classReferences " << b.classReferences << ", liveClasses " << b.liveClasses
             << ", liveObjects " << b.liveObjects << ", lockReferences " << b.lockReferences
             << ", busyObjects " << b.busyObjects << ", handleReferences " << b.handleReferences
             << ", handleMismatches " << b.handleMismatches << ", errors " << b.errors << "}";
}

// No other thread may be using the machine meanwhile: faults, tuning and the function tables are
// rewritten without a lock. Pointers obtained from the previous machine dangle once FreeAll has
// run.
void Script::Reset() {
  State& s = TheState();
  Places& places = ThePlaces();
  // `formHeap` is only checked here, not written; FormHeapFree later compares its `self` with it.
  if (!places.scriptMachine || !places.globalHandlePolicy || !places.formHeap) {
    std::fprintf(stderr, "sim script machine: built before its places were set\n");
    std::abort();
  }
  s.FreeAll();
  {
    Locked r(s.records);
    s.counts = {};
    s.calls.clear();
    s.events.clear();
    s.errors.clear();
    s.errorCount = 0;
    s.handleRefs.clear();
    s.natives.clear();
    s.inFlight.clear();
  }
  s.faults = {};
  s.tuning = {};
  BuildRegistry(s);
  BuildPolicies(s);
  // The registry's address goes into the machine record before that record is published, so a
  // reader following the place finds a registry.
  layout::WritePointer(s.machine, layout::script_machine::kRegistry, &s.registry);
  *places.scriptMachine = reinterpret_cast<ScriptMachine*>(s.machine);
  *places.globalHandlePolicy = reinterpret_cast<HandlePolicy*>(&s.globalPolicy);
  Locked t(s.tables);
  // Making the actor class now gives a fixed starting balance: one live class, whose single
  // reference is the registry's own, so `classReferences` is 1 - 1 = 0.
  ActorClassLocked(s);
}

ScriptFaults& Script::faults() { return TheState().faults; }
ScriptTuning& Script::tuning() { return TheState().tuning; }

ScriptCounts Script::Counts() const {
  State& s = TheState();
  Locked r(s.records);
  return s.counts;
}

std::vector<ScriptCall> Script::Calls() const {
  State& s = TheState();
  Locked r(s.records);
  return s.calls;
}

std::vector<QueuedEvent> Script::Events() const {
  State& s = TheState();
  Locked r(s.records);
  return s.events;
}

std::vector<std::string> Script::Errors() const {
  State& s = TheState();
  Locked r(s.records);
  return s.errors;
}

// Meant for a quiet moment: a word caught mid-change as kBusy | 1 counts as 1 though its handle
// reference may already have been added.
ScriptBalances Script::Balances() const {
  State& s = TheState();
  Locked t(s.tables);
  Locked r(s.records);
  ScriptBalances b;
  std::map<ObjectHandle, std::int64_t> carried;  // objects at 2 or more, by handle
  for (const auto& [memory, allocation] : s.heap) {
    // A record destroyed but not yet freed no longer counts as live and holds no references.
    if (allocation.destroyed) continue;
    if (!allocation.isObject) {
      ++b.liveClasses;
      // The heap holds the records the machine made, so they are not const; the key only is.
      auto* classRecord = static_cast<SimClass*>(const_cast<void*>(memory));
      b.classReferences += std::atomic_ref<std::uint32_t>(*classRecord->RefCount()).load();
      continue;
    }
    ScriptObject* object = static_cast<SimObject*>(const_cast<void*>(memory))->Record();
    const std::uint32_t word = std::atomic_ref<std::uint32_t>(*LockWordOf(object)).load();
    ++b.liveObjects;
    // Each live object accounts for one class reference. With one object and one reference held
    // outside, the class count is 3, less 1 here and 1 for the registry below, leaving 1.
    --b.classReferences;
    b.lockReferences += word & ~kBusy;
    if (word & kBusy) ++b.busyObjects;
    // An object owes its handle one reference from count 2 upward, however high the count. Two
    // objects on one handle with counts 3 and 1 therefore expect one reference.
    if ((word & ~kBusy) >= 2) {
      ++carried[script::HandleOf(object)];
    }
  }
  b.classReferences -= static_cast<std::int64_t>(s.classes.size());
  for (const auto& [handle, refs] : s.handleRefs) {
    b.handleReferences += refs;
    const auto it = carried.find(handle);
    if (refs != (it == carried.end() ? 0 : it->second)) ++b.handleMismatches;
  }
  for (const auto& [handle, objects] : carried) {
    // Finds handles that owe references but never had an entry, which the loop above can't see.
    // Handles in both maps were already judged there.
    if (!s.handleRefs.contains(handle)) ++b.handleMismatches;
  }
  b.errors = s.errorCount;
  return b;
}

ScriptRegistry* Script::registry() const {
  return reinterpret_cast<ScriptRegistry*>(&TheState().registry);
}
HandlePolicy* Script::registryPolicy() const {
  return reinterpret_cast<HandlePolicy*>(&TheState().registryPolicy);
}
HandlePolicy* Script::globalPolicy() const {
  return reinterpret_cast<HandlePolicy*>(&TheState().globalPolicy);
}
BindPolicy* Script::bindPolicy() const {
  return reinterpret_cast<BindPolicy*>(&TheState().bindPolicy);
}

ScriptClassInfo* Script::ActorClass() {
  State& s = TheState();
  Locked t(s.tables);
  return ActorClassLocked(s)->Info();
}

ObjectHandle Script::HandleOf(const void* native, std::uint32_t formType) {
  // Type 62 is 0x3E, so an actor at 0x12345678 gets 0x0000003E12345678. The address must fit in 32
  // bits, or it would run into the form type.
  return (ObjectHandle{formType} << 32) | reinterpret_cast<std::uintptr_t>(native);
}

ObjectHandle Script::InvalidHandle() { return 0x0000FFFFFFFFFFFFull; }

// Binding a second object to the same actor replaces the entry in `bound`; the earlier object
// stays on the heap.
ScriptObject* Script::AddObject(const Actor* actor, std::uint32_t lockCount) {
  State& s = TheState();
  const ObjectHandle handle = HandleOf(actor, kActorClassType);
  auto* object = new SimObject{};
  {
    Locked t(s.tables);
    SimClass* classRecord = ActorClassLocked(s);
    std::atomic_ref<std::uint32_t>(*classRecord->RefCount()).fetch_add(1);
    SetClass(object->Record(), classRecord->Info());
    SetHandle(object->Record(), handle);
    *LockWordOf(object->Record()) = lockCount;
    object->native = actor;
    s.heap[object] = Allocation{.isObject = true, .destroyed = false};
    s.bound[{handle, classRecord->Name()}] = object;
  }
  {
    Locked r(s.records);
    s.natives[handle] = actor;
  }
  // The lock word was written directly, without Change and its step from 1 to 2, so the handle
  // reference is added by hand: one for a `lockCount` of 2, and still one for 5.
  if (lockCount >= 2) AddHandleReference(handle);
  return object->Record();
}

// Takes no lock reference, so the result stays valid only while somebody else holds the object.
ScriptObject* Script::ObjectFor(const Actor* actor) const {
  State& s = TheState();
  Locked t(s.tables);
  const auto it = s.bound.find({HandleOf(actor, kActorClassType), Intern(kActorClassName)});
  return it == s.bound.end() ? nullptr : it->second->Record();
}

bool Script::IsLive(const ScriptObject* object) const {
  State& s = TheState();
  Locked t(s.tables);
  return IsLiveLocked(s, object, true);
}

const void* Script::NativeOf(const ScriptObject* object) const {
  State& s = TheState();
  Locked t(s.tables);
  // Liveness is looked up by address before the object is read, so a pointer to a freed object
  // gives none instead of a read of freed memory.
  if (!IsLiveLocked(s, object, true)) return nullptr;
  return SimObjectOf(const_cast<ScriptObject*>(object))->native;
}

void Script::Unlock(ScriptObject* object) { script::Unlock(object); }

void Script::Hold(ScriptValue* value, ScriptObject* object) {
  // The old content goes first, so `object` must be held by something other than `value`, or this
  // release could destroy it.
  ReleaseValue(value);
  script::Lock(object);
  // An object value's type word is its class record's address, which is also why ObjectType
  // changes if the actor class is made anew.
  SetWords(value, {Word(ClassOf(object)), Word(object)});
}

void Script::Release(ScriptValue* value) { ReleaseValue(value); }

std::uint32_t Script::ObjectType() const { return Word(const_cast<Script*>(this)->ActorClass()); }

std::int64_t Script::HandleReferences(ObjectHandle handle) const {
  State& s = TheState();
  Locked r(s.records);
  const auto it = s.handleRefs.find(handle);
  return it == s.handleRefs.end() ? 0 : it->second;
}

Script& TheScript() {
  static Script script;
  return script;
}

}  // namespace sim
