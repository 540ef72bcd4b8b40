// Class records and script objects of the simulated machine: their lives on the form heap, and
// the machine's own side of the lock protocol on an object's lock word.
#include <atomic>
#include <cstdio>

#include "sim/runtime/Operations.h"
#include "sim/runtime/Places.h"
#include "sim/script/ScriptState.h"

namespace sim::script {
namespace {

// Ends the lives of records in two steps: destroying marks the heap entry and drops what the
// record held, freeing deletes the memory and removes the entry. The plugin makes these two calls
// itself, while Unlock and ReleaseClassLocked do both at once when the last reference goes. An
// object's life hangs on its lock word, changed in Change, and a class record's on its reference
// count; destroying an object gives back its class reference, which may end the class too.
// Functions ending in `Locked` expect the caller to hold `tables`.
std::string Hex(std::uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "%08X", static_cast<unsigned>(value));
  return text;
}

// Can't be mistaken for a count, because Change only returns counts read without the busy bit.
constexpr std::uint32_t kLeftAlone = kBusy;

enum class Step { kLock, kTryLock, kUnlock };

// One lock or unlock; returns the count the word was changed from, or kLeftAlone.
std::uint32_t Change(ScriptObject* object, Step step) {
  std::atomic_ref<std::uint32_t> word(*LockWordOf(object));
  const bool up = step != Step::kUnlock;
  // Only the steps between 1 and 2 touch the handle. A lock at 1 sets kBusy | 1, adds the handle
  // reference, then stores 2; an unlock at 2 sets kBusy | 2, releases it, then stores 1. Other
  // steps, such as 5 to 6, are a single exchange.
  for (;;) {
    std::uint32_t count = word.load(std::memory_order_acquire);
    if (count & kBusy) {
      YieldThread();
      continue;
    }
    // At kBusy - 1 one more would run into the busy bit, and at 0 one less would wrap. A try-lock
    // also refuses 0, since an object nobody holds may be on its way to destruction.
    if (count == (up ? kBusy - 1 : 0) || (step == Step::kTryLock && count == 0)) return kLeftAlone;
    const std::uint32_t next =
        up ? (count == 1 ? kBusy | 1 : count + 1) : (count == 2 ? kBusy | 2 : count - 1);
    if (!word.compare_exchange_strong(count, next)) continue;
    if (next & kBusy) {
      up ? AddHandleReference(HandleOf(object)) : ReleaseHandleReference(HandleOf(object));
      // A plain store is enough: while the busy bit is set, other threads going through Change
      // wait and leave the word alone.
      word.store(up ? 2 : 1, std::memory_order_release);
    }
    return count;
  }
}

}  // namespace

bool TryLock(ScriptObject* object) { return Change(object, Step::kTryLock) != kLeftAlone; }

void Lock(ScriptObject* object) {
  if (Change(object, Step::kLock) == kLeftAlone) Error("lock of a script object at the top count");
}

void Unlock(ScriptObject* object) {
  const std::uint32_t from = Change(object, Step::kUnlock);
  if (from == kLeftAlone) {
    Error("unlock of a script object nobody holds");
  } else if (from == 1) {
    State& s = TheState();
    Locked t(s.tables);
    DestroyObjectLocked(s, SimObjectOf(object));
    FreeLocked(s, object);
  }
}

// Looks up the address without reading the memory, so it can be asked about a pointer already
// freed.
bool IsLiveLocked(const State& s, const void* memory, bool isObject) {
  const auto it = s.heap.find(memory);
  return it != s.heap.end() && !it->second.destroyed && it->second.isObject == isObject;
}

SimClass* ActorClassLocked(State& s) {
  SimClass*& classRecord = s.classes[kActorClassType];
  if (!classRecord) {
    classRecord = new SimClass{};
    *classRecord->RefCount() = 1;
    SetText(NameOf(classRecord->Info()), Intern(kActorClassName));
    classRecord->formType = kActorClassType;
    s.heap[classRecord] = Allocation{.isObject = false, .destroyed = false};
  }
  return classRecord;
}

SimClass* ClassNamedLocked(State& s, const char* name) {
  for (const auto& [memory, allocation] : s.heap) {
    if (allocation.isObject || allocation.destroyed) continue;
    auto* classRecord = static_cast<SimClass*>(const_cast<void*>(memory));
    // Names match by address, so equal text that was not interned finds nothing. Searching the
    // heap, not `classes`, still finds a live record the registry has let go.
    if (classRecord->Name() == name) return classRecord;
  }
  return nullptr;
}

void ReleaseClassLocked(State& s, SimClass* classRecord) {
  if (std::atomic_ref<std::uint32_t>(*classRecord->RefCount()).fetch_sub(1) != 1) return;
  DestroyClassLocked(s, classRecord);
  FreeLocked(s, classRecord);
}

void DestroyObjectLocked(State& s, SimObject* object) {
  if (!IsLiveLocked(s, object, true)) {
    Error("destroy of a script object that is not live");
    return;
  }
  const std::uint32_t word = std::atomic_ref<std::uint32_t>(*LockWordOf(object->Record())).load();
  // Reported, but the destruction goes ahead.
  if (word != 0) Error("script object destroyed with lock word " + Hex(word));
  s.heap[object].destroyed = true;
  std::erase_if(s.bound, [object](const auto& entry) { return entry.second == object; });
  // Comes last because it may delete the class record.
  ReleaseClassLocked(s, SimClassOf(ClassOf(object->Record())));
}

void DestroyClassLocked(State& s, SimClass* classRecord) {
  if (!IsLiveLocked(s, classRecord, false)) {
    Error("destroy of a class record that is not live");
    return;
  }
  const std::uint32_t refs = std::atomic_ref<std::uint32_t>(*classRecord->RefCount()).load();
  if (refs != 0) Error("class record destroyed with " + std::to_string(refs) + " references");
  const auto registered = s.classes.find(classRecord->formType);
  // The record is compared too, because a newer one may be registered under the same form type.
  // Erasing the entry makes the next ActorClassLocked build a fresh record.
  if (registered != s.classes.end() && registered->second == classRecord) {
    Error("class record destroyed while the registry holds it");
    s.classes.erase(registered);
  }
  s.heap[classRecord].destroyed = true;
}

// A refused free leaves the entry as it was, so an undestroyed record still shows up in the
// balances.
void FreeLocked(State& s, void* memory) {
  const auto it = s.heap.find(memory);
  if (it == s.heap.end()) {
    Error("free of memory the form heap never gave out");
    return;
  }
  if (!it->second.destroyed) {
    Error("free of a record not destroyed");
    return;
  }
  if (it->second.isObject) {
    delete static_cast<SimObject*>(memory);
  } else {
    delete static_cast<SimClass*>(memory);
  }
  s.heap.erase(it);
}

}  // namespace sim::script

namespace sim {

using namespace script;

// Takes no reference off: the count must already be 0, and the memory stays until FormHeapFree.
void SIM_THISCALL DestroyClassInfo(ScriptClassInfo* self) {
  Count(&ScriptCounts::destroyClassInfo, {ScriptOp::kDestroyClassInfo, self});
  State& s = TheState();
  Locked t(s.tables);
  DestroyClassLocked(s, SimClassOf(self));
}

void SIM_THISCALL DestroyScriptObject(ScriptObject* self) {
  Count(&ScriptCounts::destroyScriptObject, {ScriptOp::kDestroyScriptObject, self});
  State& s = TheState();
  Locked t(s.tables);
  DestroyObjectLocked(s, SimObjectOf(self));
}

void SIM_THISCALL FormHeapFree(FormHeap* self, void* memory, std::uint32_t zero) {
  Count(&ScriptCounts::formHeapFree,
        {ScriptOp::kFormHeapFree, self, zero, reinterpret_cast<std::uintptr_t>(memory)});
  if (self != ThePlaces().formHeap) Error("FormHeapFree called on a record not the form heap");
  if (zero != 0) Error("FormHeapFree given a non-zero third argument");
  State& s = TheState();
  Locked t(s.tables);
  FreeLocked(s, memory);
}

}  // namespace sim
