#include "host/RuntimeBinding.h"

using B = RuntimeBinding;

// Runtime 1.9.32.0. Linked into the shipped DLL only. Each cast stands in the initialiser itself,
// where both compilers take it as a constant: the table is data of the image, relocated by the
// loader, and no code fills it when the DLL loads.
const RuntimeBinding gRuntime = {
    .LookupFormById = reinterpret_cast<decltype(B::LookupFormById)>(0x00451A30),
    .RuntimeDynamicCast = reinterpret_cast<decltype(B::RuntimeDynamicCast)>(0x00F51DAE),
    .ConstructFixedString = reinterpret_cast<decltype(B::ConstructFixedString)>(0x00A511C0),
    .AddSink = reinterpret_cast<decltype(B::AddSink)>(0x006E3E30),
    .RemoveSink = reinterpret_cast<decltype(B::RemoveSink)>(0x008CE0C0),
    .ResizeArgList = reinterpret_cast<decltype(B::ResizeArgList)>(0x008C2A70),
    .DestroyValue = reinterpret_cast<decltype(B::DestroyValue)>(0x00C328E0),
    .AssignValue = reinterpret_cast<decltype(B::AssignValue)>(0x00C329E0),
    .BindObject = reinterpret_cast<decltype(B::BindObject)>(0x00C2BCD0),
    .DestroyClassInfo = reinterpret_cast<decltype(B::DestroyClassInfo)>(0x00C34ED0),
    .DestroyScriptObject = reinterpret_cast<decltype(B::DestroyScriptObject)>(0x00C30E90),
    .FormHeapFree = reinterpret_cast<decltype(B::FormHeapFree)>(0x00A487B0),
    .formHeap = reinterpret_cast<decltype(B::formHeap)>(0x01B418B0),
    .dataHandler = reinterpret_cast<decltype(B::dataHandler)>(0x012E2CB8),
    .scriptMachine = reinterpret_cast<decltype(B::scriptMachine)>(0x012E568C),
    .globalHandlePolicy = reinterpret_cast<decltype(B::globalHandlePolicy)>(0x01BA7008),
    .combatDispatcher = reinterpret_cast<decltype(B::combatDispatcher)>(0x012E4DB0),
    .magicEffectDispatcher = reinterpret_cast<decltype(B::magicEffectDispatcher)>(0x012E5020),
    .formType = reinterpret_cast<decltype(B::formType)>(0x0123B000),
    .npcType = reinterpret_cast<decltype(B::npcType)>(0x0123EA40),
    .raceType = reinterpret_cast<decltype(B::raceType)>(0x0123FBA0),
    .keywordComponentType = reinterpret_cast<decltype(B::keywordComponentType)>(0x0123B0F4),
};
