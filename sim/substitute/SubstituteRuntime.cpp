/*
 * Connects the plugin's logic to the simulated game when both are linked into one program. One
 * static Storage holds the pointers and buffers; ThePlaces gives their addresses to the sim and
 * gRuntime gives the same addresses to the plugin. When World publishes a data handler through its
 * place, the plugin therefore sees it in its own binding. An address changed on one side must be
 * changed on the other.
 */
#include "host/RuntimeBinding.h"
#include "sim/runtime/Operations.h"
#include "sim/runtime/Places.h"

// The plugin's logic, linked into a native test program, finds the simulated game here.
namespace {

struct Storage {
  DataHandler* dataHandler = nullptr;
  ScriptMachine* scriptMachine = nullptr;
  HandlePolicy* globalHandlePolicy = nullptr;
  alignas(8) unsigned char formHeap[16] = {};
  alignas(8) unsigned char combatDispatcher[64] = {};
  alignas(8) unsigned char magicEffectDispatcher[64] = {};
  // Only the addresses count: World::RuntimeDynamicCast compares descriptors as pointers. One byte
  // each is enough to keep the four distinct.
  unsigned char typeDescriptors[4] = {};
};
Storage storage;

const TypeDescriptor* Descriptor(int i) {
  return reinterpret_cast<const TypeDescriptor*>(&storage.typeDescriptors[i]);
}

// The bool exists so that its initializer runs at program start and fills ThePlaces. The
// descriptor numbers must match those in gRuntime, or casts asked for by the plugin would match no
// known pair.
const bool placed = [] {
  sim::ThePlaces() = sim::Places{
      .dataHandler = &storage.dataHandler,
      .scriptMachine = &storage.scriptMachine,
      .globalHandlePolicy = &storage.globalHandlePolicy,
      .formHeap = reinterpret_cast<FormHeap*>(storage.formHeap),
      .combatDispatcher = storage.combatDispatcher,
      .magicEffectDispatcher = storage.magicEffectDispatcher,
      .formType = Descriptor(0),
      .npcType = Descriptor(1),
      .raceType = Descriptor(2),
      .keywordComponentType = Descriptor(3),
  };
  return true;
}();

// The sim's versions return what the game's do; the plugin reads none of those results.
template <class To, class From>
To Entry(From* function) {
  // This cast hides the signature from the compiler, so a changed parameter list in a sim function
  // bound through Entry still compiles. Members bound without it are checked by type.
  return reinterpret_cast<To>(reinterpret_cast<void (*)()>(function));
}

}  // namespace

const RuntimeBinding gRuntime = {
    .LookupFormById = sim::LookupFormById,
    .RuntimeDynamicCast = sim::RuntimeDynamicCast,
    .ConstructFixedString = sim::ConstructFixedString,
    .AddSink = Entry<decltype(RuntimeBinding::AddSink)>(sim::AddSink),
    .RemoveSink = Entry<decltype(RuntimeBinding::RemoveSink)>(sim::RemoveSink),
    .ResizeArgList = Entry<decltype(RuntimeBinding::ResizeArgList)>(sim::ResizeArgList),
    .DestroyValue = sim::DestroyValue,
    .AssignValue = sim::AssignValue,
    .BindObject = sim::BindObject,
    .DestroyClassInfo = sim::DestroyClassInfo,
    .DestroyScriptObject = sim::DestroyScriptObject,
    .FormHeapFree = sim::FormHeapFree,
    .formHeap = reinterpret_cast<FormHeap*>(storage.formHeap),
    .dataHandler = &storage.dataHandler,
    .scriptMachine = &storage.scriptMachine,
    .globalHandlePolicy = &storage.globalHandlePolicy,
    .combatDispatcher =
        reinterpret_cast<EventDispatcher<TESCombatEvent>*>(storage.combatDispatcher),
    .magicEffectDispatcher =
        reinterpret_cast<EventDispatcher<TESMagicEffectApplyEvent>*>(storage.magicEffectDispatcher),
    .formType = reinterpret_cast<const TypeDescriptor*>(&storage.typeDescriptors[0]),
    .npcType = reinterpret_cast<const TypeDescriptor*>(&storage.typeDescriptors[1]),
    .raceType = reinterpret_cast<const TypeDescriptor*>(&storage.typeDescriptors[2]),
    .keywordComponentType = reinterpret_cast<const TypeDescriptor*>(&storage.typeDescriptors[3]),
};
