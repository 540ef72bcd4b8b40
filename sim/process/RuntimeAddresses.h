#pragma once
// Where runtime 1.9.32.0 keeps its entry points and fixed records. The fake game keeps its own
// copy of these numbers, apart from the plugin's, so that a wrong one on either side shows.
#include <cstdint>

namespace sim::game {

namespace Function {
constexpr std::uintptr_t LookupFormById = 0x00451A30;
constexpr std::uintptr_t RuntimeDynamicCast = 0x00F51DAE;
constexpr std::uintptr_t ConstructFixedString = 0x00A511C0;
constexpr std::uintptr_t AddSink = 0x006E3E30;
constexpr std::uintptr_t RemoveSink = 0x008CE0C0;
constexpr std::uintptr_t ResizeArgList = 0x008C2A70;
constexpr std::uintptr_t DestroyValue = 0x00C328E0;
constexpr std::uintptr_t AssignValue = 0x00C329E0;
constexpr std::uintptr_t BindObject = 0x00C2BCD0;
constexpr std::uintptr_t DestroyClassInfo = 0x00C34ED0;
constexpr std::uintptr_t DestroyScriptObject = 0x00C30E90;
constexpr std::uintptr_t FormHeapFree = 0x00A487B0;
}  // namespace Function

namespace Record {
constexpr std::uintptr_t DataHandlerPointer = 0x012E2CB8;
constexpr std::uintptr_t ScriptMachinePointer = 0x012E568C;
constexpr std::uintptr_t GlobalHandlePolicyPointer = 0x01BA7008;
constexpr std::uintptr_t FormHeap = 0x01B418B0;
constexpr std::uintptr_t CombatDispatcher = 0x012E4DB0;
constexpr std::uintptr_t MagicEffectDispatcher = 0x012E5020;
constexpr std::uintptr_t FormType = 0x0123B000;
constexpr std::uintptr_t NpcType = 0x0123EA40;
constexpr std::uintptr_t RaceType = 0x0123FBA0;
constexpr std::uintptr_t KeywordComponentType = 0x0123B0F4;
}  // namespace Record

// The game's image: the fake game's executable reserves all of it, with its own code below the
// lowest entry point above.
constexpr std::uintptr_t kImageBase = 0x00400000;
constexpr std::uintptr_t kImageEnd = 0x01C00000;

}  // namespace sim::game
