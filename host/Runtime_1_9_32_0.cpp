#include "host/RuntimeBinding.h"

template <class T>
static T At(std::uintptr_t address) {
  return reinterpret_cast<T>(address);
}

// Runtime 1.9.32.0. Linked into the shipped DLL only.
const RuntimeBinding gRuntime = {
    .LookupFormById = At<decltype(RuntimeBinding::LookupFormById)>(0x00451A30),
    .RuntimeDynamicCast = At<decltype(RuntimeBinding::RuntimeDynamicCast)>(0x00F51DAE),
    .ConstructFixedString = At<decltype(RuntimeBinding::ConstructFixedString)>(0x00A511C0),
    .AddSink = At<decltype(RuntimeBinding::AddSink)>(0x006E3E30),
    .RemoveSink = At<decltype(RuntimeBinding::RemoveSink)>(0x008CE0C0),
    .ResizeArgList = At<decltype(RuntimeBinding::ResizeArgList)>(0x008C2A70),
    .DestroyValue = At<decltype(RuntimeBinding::DestroyValue)>(0x00C328E0),
    .AssignValue = At<decltype(RuntimeBinding::AssignValue)>(0x00C329E0),
    .BindObject = At<decltype(RuntimeBinding::BindObject)>(0x00C2BCD0),
    .DestroyClassInfo = At<decltype(RuntimeBinding::DestroyClassInfo)>(0x00C34ED0),
    .DestroyScriptObject = At<decltype(RuntimeBinding::DestroyScriptObject)>(0x00C30E90),
    .FormHeapFree = At<decltype(RuntimeBinding::FormHeapFree)>(0x00A487B0),
    .formHeap = At<FormHeap*>(0x01B418B0),
    .dataHandler = At<DataHandler* const*>(0x012E2CB8),
    .scriptMachine = At<ScriptMachine* const*>(0x012E568C),
    .globalHandlePolicy = At<HandlePolicy* const*>(0x01BA7008),
    .combatDispatcher = At<EventDispatcher<TESCombatEvent>*>(0x012E4DB0),
    .magicEffectDispatcher = At<EventDispatcher<TESMagicEffectApplyEvent>*>(0x012E5020),
    .formType = At<const TypeDescriptor*>(0x0123B000),
    .npcType = At<const TypeDescriptor*>(0x0123EA40),
    .raceType = At<const TypeDescriptor*>(0x0123FBA0),
    .keywordComponentType = At<const TypeDescriptor*>(0x0123B0F4),
};
