// The simulated script registry: class records, script objects by handle, and queued events.
#include <atomic>

#include "sim/runtime/BooleanInAl.h"
#include "sim/script/ScriptState.h"
#include "sim/script/ScriptTraps.h"

namespace sim::script {
namespace {

// Implements the registry functions the plugin reaches through a table of slots, which
// BuildRegistry fills. Each call is counted first, then its record is checked, and only then does
// the work start, so calls that fail or are made on a wrong record are counted too. Lookups and
// creation work under `tables` and hand out references the caller must give back: a class
// reference from GetClassForType, a lock reference from CreateScriptObject and FindScriptObject.
// QueueEvent runs the plugin's own code to fill an argument list and so holds no lock while doing
// it.
constexpr char kRegistry[] = "registry";
constexpr char kBindPolicy[] = "bind policy";

// Only reports; the call then carries on with the one machine state, whatever `self` was.
void CheckRegistry(const RegistryRecord* self, const char* op) {
  if (self != &TheState().registry) Error(std::string(op) + " called on a record not the registry");
}

// The class record a name given by address names, or none (an error).
SimClass* ClassOfName(State& s, const FixedString* name, const char* op) {
  SimClass* classRecord = name ? ClassNamedLocked(s, TextOf(name)) : nullptr;
  if (!classRecord) Error(std::string(op) + " given no class name of the machine");
  return classRecord;
}

SIM_THISCALL bool GetClassForType(RegistryRecord* self, std::uint32_t formType,
                                  ScriptClassInfo** out) {
  Count(&ScriptCounts::getClassForType, {ScriptOp::kGetClassForType, self, formType});
  CheckRegistry(self, "GetClassForType");
  State& s = TheState();
  if (s.faults.classLookupFails) return false;
  if (s.faults.classLookupGivesNone) {
    *out = nullptr;
    return true;
  }
  // An unknown form type is an ordinary failure, not a misuse, and leaves the slot untouched.
  if (formType != kActorClassType) return false;
  Locked t(s.tables);
  SimClass* classRecord = ActorClassLocked(s);
  if (s.faults.classLookupGivesLast) {
    // No reference is added: the registry's own passes to the caller. If that was the only one,
    // the count stays 1 and the caller's release ends the record. The next lookup makes a new one.
    s.classes.erase(formType);
  } else {
    std::atomic_ref<std::uint32_t>(*classRecord->RefCount()).fetch_add(1);
  }
  *out = classRecord->Info();
  return true;
}

SIM_THISCALL bool GetTypeIdForClass(RegistryRecord* self, const FixedString* name,
                                    std::uint32_t* out) {
  Count(&ScriptCounts::getTypeIdForClass,
        {ScriptOp::kGetTypeIdForClass, self, name ? Word(TextOf(name)) : 0});
  CheckRegistry(self, "GetTypeIdForClass");
  State& s = TheState();
  Locked t(s.tables);
  SimClass* classRecord = ClassOfName(s, name, "GetTypeIdForClass");
  // The name was checked before the fault, so a bad name is reported even when the lookup is set
  // to fail.
  if (!classRecord || s.faults.typeIdLookupFails) return false;
  *out = classRecord->formType;
  return true;
}

SIM_THISCALL bool CreateScriptObject(RegistryRecord* self, const FixedString* name,
                                     ScriptObject** out) {
  Count(&ScriptCounts::createScriptObject,
        {ScriptOp::kCreateScriptObject, self, name ? Word(TextOf(name)) : 0});
  CheckRegistry(self, "CreateScriptObject");
  State& s = TheState();
  Locked t(s.tables);
  SimClass* classRecord = ClassOfName(s, name, "CreateScriptObject");
  if (!classRecord || s.faults.createFails) return false;
  if (s.faults.createGivesNone) {
    *out = nullptr;
    return true;
  }
  auto* object = new SimObject{};
  // This reference belongs to the object; DestroyObjectLocked gives it back.
  std::atomic_ref<std::uint32_t>(*classRecord->RefCount()).fetch_add(1);
  SetClass(object->Record(), classRecord->Info());
  // The new object is tied to no native object and is not in `bound`, so FindScriptObject can't
  // return it yet. Its count starts at 1, owned by the caller, which is below the 2 that needs a
  // handle reference.
  SetHandle(object->Record(), Script::InvalidHandle());
  *LockWordOf(object->Record()) = 1;
  s.heap[object] = Allocation{.isObject = true, .destroyed = false};
  *out = object->Record();
  return true;
}

// The class name comes as the name's word itself, the interned text's address, not its address.
SIM_THISCALL bool FindScriptObject(RegistryRecord* self, std::uint32_t low, std::uint32_t high,
                                   const char* name, ScriptObject** out) {
  const ObjectHandle handle = Handle(low, high);
  Count(&ScriptCounts::findScriptObject, {ScriptOp::kFindScriptObject, self, handle, Word(name)});
  CheckRegistry(self, "FindScriptObject");
  State& s = TheState();
  Locked t(s.tables);
  // An unknown class name is a misuse and is reported; a known class with nothing bound to the
  // handle just returns false.
  if (!ClassNamedLocked(s, name)) {
    Error("FindScriptObject given no class name of the machine");
    return false;
  }
  const auto it = s.bound.find({handle, name});
  // Destroying an object needs `tables`, held here, so the entry can't be freed while its lock is
  // tried. At count 0 the try fails and the caller gets nothing; on success it owns one more
  // reference, so a count of 1 becomes 2.
  if (it == s.bound.end() || !TryLock(it->second->Record())) return false;
  *out = it->second->Record();
  return true;
}

QueuedValue Snapshot(const ScriptValue* value) {
  const ValueWords words = WordsOf(value);
  QueuedValue queued{words.type, words.data, nullptr, nullptr};
  // A data word of 0 is an object value naming nothing, so both pointers stay null.
  if (TypeOfWord(words.type) == ValueType::kObject && words.data) {
    queued.object = FromWord<const ScriptObject>(words.data);
    // Takes `tables` itself and gives none for an object no longer live. The snapshot keeps bare
    // addresses and no references, so the object may be gone when a test reads the event.
    queued.native = TheScript().NativeOf(queued.object);
  }
  return queued;
}

// Interning a text gives back one address per text, so a copy with the same letters elsewhere
// fails the comparison.
bool IsInterned(const char* text) { return text && Intern(text) == text; }

// Has the arguments object fill a fresh list through its slot 1, keeps what it wrote, and
// releases the list.
SIM_THISCALL bool QueueEvent(RegistryRecord* self, std::uint32_t low, std::uint32_t high,
                             const FixedString* name, const void* args) {
  Count(&ScriptCounts::queueEvent, {ScriptOp::kQueueEvent, self, Handle(low, high), Word(args)});
  CheckRegistry(self, "QueueEvent");
  const char* text = name ? TextOf(name) : nullptr;
  if (!IsInterned(text)) Error("QueueEvent given a name not constructed");
  // A bad name doesn't stop the event; a null one is recorded as empty text.
  QueuedEvent event{Handle(low, high), text ? text : "", false, {}};
  {
    // The block ends the list before `onEvent` runs, so the values are released by then and the
    // snapshots have to be taken inside it.
    ArgList list;
    // A false result is only recorded: whatever was written is still kept, the event is queued and
    // the call returns true.
    event.filled = CallSlotOf<bool>(args, 1, list.get());
    // Read after the fill, which may have resized the list and given it another array.
    ScriptValue* values = ValuesOf(list.get());
    for (std::uint32_t i = 0; i < list.size(); ++i)
      event.values.push_back(Snapshot(ValueAt(values, i)));
  }
  State& s = TheState();
  // Runs before `records` is taken, so the handler may call back into the machine, and before the
  // event is moved away below.
  if (s.tuning.onEvent) s.tuning.onEvent(event);
  Locked r(s.records);
  if (s.tuning.keepEvents) s.events.push_back(std::move(event));
  return true;
}

SIM_THISCALL HandlePolicy* GetHandlePolicy(RegistryRecord* self) {
  Count(&ScriptCounts::getHandlePolicy, {ScriptOp::kGetHandlePolicy, self});
  CheckRegistry(self, "GetHandlePolicy");
  // A different record from the global policy, so CountPolicy can tell which of the two the plugin
  // used.
  return reinterpret_cast<HandlePolicy*>(&TheState().registryPolicy);
}

SIM_THISCALL BindPolicy* GetBindPolicy(RegistryRecord* self) {
  Count(&ScriptCounts::getBindPolicy, {ScriptOp::kGetBindPolicy, self});
  CheckRegistry(self, "GetBindPolicy");
  return reinterpret_cast<BindPolicy*>(&TheState().bindPolicy);
}

}  // namespace

void BuildRegistry(State& s) {
  // Traps go into every slot first and the seven real entries then replace theirs; the other way
  // round they would be overwritten. Functions returning bool go through BooleanInAl, while the
  // two returning pointers are entered directly.
  FillTraps<kRegistry>(s.registryTable,
                       std::make_integer_sequence<unsigned, Slot::kRegistrySlots>());
  s.registryTable[Slot::kGetClassForType] = Entry(&BooleanInAl<&GetClassForType>::Call);
  s.registryTable[Slot::kGetTypeIdForClass] = Entry(&BooleanInAl<&GetTypeIdForClass>::Call);
  s.registryTable[Slot::kCreateScriptObject] = Entry(&BooleanInAl<&CreateScriptObject>::Call);
  s.registryTable[Slot::kFindScriptObject] = Entry(&BooleanInAl<&FindScriptObject>::Call);
  s.registryTable[Slot::kQueueEvent] = Entry(&BooleanInAl<&QueueEvent>::Call);
  s.registryTable[Slot::kGetHandlePolicy] = Entry(&GetHandlePolicy);
  s.registryTable[Slot::kGetBindPolicy] = Entry(&GetBindPolicy);
  s.registry.vtable = s.registryTable;

  // The bind policy's table has a single slot, which gets only its trap here.
  FillTraps<kBindPolicy>(s.bindTable, std::make_integer_sequence<unsigned, 1>());
  s.bindPolicy.vtable = s.bindTable;
}

}  // namespace sim::script
