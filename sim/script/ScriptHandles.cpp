// The simulated handle policies and binding: a handle names a native object by its address, with
// its form type in the high word; references on handles are counted per handle.
#include <chrono>

#include "sim/runtime/BooleanInAl.h"
#include "sim/script/ScriptState.h"
#include "sim/script/ScriptTraps.h"

namespace sim::script {
namespace {

constexpr char kHandlePolicy[] = "handle policy";

SIM_THISCALL bool IsHandleOfType(PolicyRecord* self, std::uint32_t typeId, std::uint32_t low,
                                 std::uint32_t high) {
  const ObjectHandle handle = Handle(low, high);
  CountPolicy(self, &PolicyCounts::isHandleOfType,
              {ScriptOp::kIsHandleOfType, self, handle, typeId});
  if (TheState().faults.handlesNotOfType) return false;
  return handle != Script::InvalidHandle() && high == typeId;
}

SIM_THISCALL ObjectHandle GetInvalidHandle(PolicyRecord* self) {
  CountPolicy(self, &PolicyCounts::getInvalidHandle, {ScriptOp::kGetInvalidHandle, self});
  return Script::InvalidHandle();
}

SIM_THISCALL ObjectHandle CreateHandle(PolicyRecord* self, std::uint32_t formType,
                                       const void* native) {
  CountPolicy(self, &PolicyCounts::createHandle,
              {ScriptOp::kCreateHandle, self, formType, reinterpret_cast<std::uintptr_t>(native)});
  State& s = TheState();
  if (s.faults.createdHandle) return *s.faults.createdHandle;
  if (!native) return Script::InvalidHandle();
  // The game's policy reads the object it names (a form's id; an alias's quest and its number
  // there), so a pointer to no object faults in it. This one reads a byte of it.
  static_cast<void>(*static_cast<const volatile unsigned char*>(native));
  const ObjectHandle handle = Script::HandleOf(native, formType);
  Locked r(s.records);
  s.natives[handle] = native;
  return handle;
}

// Counts calls on one handle that run at the same time. Each call lingers a little, as the game's
// would, which widens the window in which two would meet.
void WhileInFlight(ObjectHandle handle, void (*change)(ObjectHandle)) {
  State& s = TheState();
  {
    Locked r(s.records);
    if (++s.inFlight[handle] > 1) ++s.counts.handleRefOverlaps;
  }
  if (s.tuning.lingerInHandleRefs) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(20);
    while (std::chrono::steady_clock::now() < until) YieldThread();
  }
  change(handle);
  Locked r(s.records);
  --s.inFlight[handle];
}

SIM_THISCALL void AddHandleRef(PolicyRecord* self, std::uint32_t low, std::uint32_t high) {
  CountPolicy(self, &PolicyCounts::addHandleRef,
              {ScriptOp::kAddHandleRef, self, Handle(low, high)});
  WhileInFlight(Handle(low, high), AddHandleReference);
}

SIM_THISCALL void ReleaseHandleRef(PolicyRecord* self, std::uint32_t low, std::uint32_t high) {
  CountPolicy(self, &PolicyCounts::releaseHandleRef,
              {ScriptOp::kReleaseHandleRef, self, Handle(low, high)});
  WhileInFlight(Handle(low, high), ReleaseHandleReference);
}

}  // namespace

void AddHandleReference(ObjectHandle handle) {
  State& s = TheState();
  Locked r(s.records);
  ++s.handleRefs[handle];
}

void ReleaseHandleReference(ObjectHandle handle) {
  State& s = TheState();
  {
    Locked r(s.records);
    std::int64_t& refs = s.handleRefs[handle];
    if (refs > 0) {
      --refs;
      return;
    }
  }
  Error("a handle reference released that was never added");
}

const void* NativeOfHandle(ObjectHandle handle) {
  State& s = TheState();
  Locked r(s.records);
  const auto it = s.natives.find(handle);
  return it == s.natives.end() ? nullptr : it->second;
}

void BuildPolicies(State& s) {
  FillTraps<kHandlePolicy>(s.policyTable,
                           std::make_integer_sequence<unsigned, Slot::kPolicySlots>());
  s.policyTable[Slot::kIsHandleOfType] = Entry(&BooleanInAl<&IsHandleOfType>::Call);
  s.policyTable[Slot::kGetInvalidHandle] = Entry(&GetInvalidHandle);
  s.policyTable[Slot::kCreateHandle] = Entry(&CreateHandle);
  s.policyTable[Slot::kAddHandleRef] = Entry(&AddHandleRef);
  s.policyTable[Slot::kReleaseHandleRef] = Entry(&ReleaseHandleRef);
  s.registryPolicy = PolicyRecord{s.policyTable, false};
  s.globalPolicy = PolicyRecord{s.policyTable, true};
}

}  // namespace sim::script

namespace sim {

using namespace script;

// Binding files the object under its handle, where a later FindScriptObject finds it.
void SIM_THISCALL BindObject(BindPolicy* self, ScriptObject** slot, std::uint32_t handleLow,
                             std::uint32_t handleHigh) {
  const ObjectHandle handle = Handle(handleLow, handleHigh);
  Count(&ScriptCounts::bindObject,
        {ScriptOp::kBindObject, self, handle, reinterpret_cast<std::uintptr_t>(slot)});
  State& s = TheState();
  if (self != reinterpret_cast<BindPolicy*>(&s.bindPolicy)) {
    Error("BindObject called on a record not the bind policy");
  }
  const void* native = NativeOfHandle(handle);
  Locked t(s.tables);
  if (!slot || !IsLiveLocked(s, *slot, true)) {
    Error("BindObject given a slot without a live script object");
    return;
  }
  SimObject* object = SimObjectOf(*slot);
  std::erase_if(s.bound, [object](const auto& entry) { return entry.second == object; });
  SetHandle(object->Record(), handle);
  object->native = native;
  s.bound[{handle, SimClassOf(ClassOf(object->Record()))->Name()}] = object;
}

}  // namespace sim
