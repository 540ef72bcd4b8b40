/*
 * Makes fixed addresses inside the running executable's image behave like the game's. It first
 * checks that the image sits at the expected base and reaches far enough, then makes the range
 * writable and executable, writes a jump to a simulated function at each address in the table, and
 * finally publishes the addresses of the game's records through ThePlaces. An empty string means
 * success; a failed check or protection change returns its reason before any jump or place is
 * written.
 */
#include "sim/process/GameImage.h"

#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "sim/process/RuntimeAddresses.h"
#include "sim/runtime/Operations.h"
#include "sim/runtime/Places.h"

namespace sim::game {
namespace {

template <class Fn>
std::uintptr_t Address(Fn fn) {
  return reinterpret_cast<std::uintptr_t>(fn);
}

// The five bytes from `at` on are overwritten by a jump to `to`, so entries must lie at least five
// bytes apart.
struct Thunk {
  std::uintptr_t at;
  std::uintptr_t to;
};

const Thunk kThunks[] = {
    {Function::LookupFormById, Address(&sim::LookupFormById)},
    {Function::RuntimeDynamicCast, Address(&sim::RuntimeDynamicCast)},
    {Function::ConstructFixedString, Address(&sim::ConstructFixedString)},
    {Function::AddSink, Address(&sim::AddSink)},
    {Function::RemoveSink, Address(&sim::RemoveSink)},
    {Function::ResizeArgList, Address(&sim::ResizeArgList)},
    {Function::DestroyValue, Address(&sim::DestroyValue)},
    {Function::AssignValue, Address(&sim::AssignValue)},
    {Function::BindObject, Address(&sim::BindObject)},
    {Function::DestroyClassInfo, Address(&sim::DestroyClassInfo)},
    {Function::DestroyScriptObject, Address(&sim::DestroyScriptObject)},
    {Function::FormHeapFree, Address(&sim::FormHeapFree)},
};

// jmp rel32: the callee sees the caller's stack and registers untouched.
void WriteJump(std::uintptr_t at, std::uintptr_t to) {
  auto* code = reinterpret_cast<unsigned char*>(at);
  // The offset counts from the end of the five-byte jump: from 0x00401000 to 0x00500000 it is
  // 0x00500000 - 0x00401005 = 0x000FEFFB. A target below wraps to a negative offset.
  const std::int32_t offset = static_cast<std::int32_t>(to - (at + 5));
  code[0] = 0xE9;
  std::memcpy(code + 1, &offset, sizeof offset);
}

template <class T>
T At(std::uintptr_t address) {
  return reinterpret_cast<T>(address);
}

std::string CheckImageRange() {
  // A null name gives the process's executable, even when this code runs from a DLL.
  auto* base = reinterpret_cast<const unsigned char*>(GetModuleHandleA(nullptr));
  if (reinterpret_cast<std::uintptr_t>(base) != kImageBase)
    return "the executable is not at 0x00400000";
  auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
  // With the base at 0x00400000 and the end at 0x01C00000, SizeOfImage must be at least
  // 0x01800000.
  if (kImageBase + nt->OptionalHeader.SizeOfImage < kImageEnd) {
    return "the executable's image ends below 0x01C00000";
  }
  return {};
}

}  // namespace

std::string PrepareGameImage() {
  if (std::string problem = CheckImageRange(); !problem.empty()) return problem;
  // Rounds down to a 4 KiB page, as 0x00501234 to 0x00501000. Every address in kThunks must lie at
  // or above this page, or its jump would hit memory not made writable here.
  const std::uintptr_t first = Function::LookupFormById & ~std::uintptr_t{0xFFF};
  DWORD previous = 0;
  if (!VirtualProtect(reinterpret_cast<void*>(first), kImageEnd - first, PAGE_EXECUTE_READWRITE,
                      &previous)) {
    char text[80];
    std::snprintf(text, sizeof text, "VirtualProtect failed (error %lu)", GetLastError());
    return text;
  }
  for (const Thunk& thunk : kThunks) WriteJump(thunk.at, thunk.to);
  // The processor must not run stale instructions from the patched range.
  FlushInstructionCache(GetCurrentProcess(), reinterpret_cast<void*>(first), kImageEnd - first);

  sim::ThePlaces() = sim::Places{
      .dataHandler = At<DataHandler**>(Record::DataHandlerPointer),
      .scriptMachine = At<ScriptMachine**>(Record::ScriptMachinePointer),
      .globalHandlePolicy = At<HandlePolicy**>(Record::GlobalHandlePolicyPointer),
      .formHeap = At<FormHeap*>(Record::FormHeap),
      .combatDispatcher = At<void*>(Record::CombatDispatcher),
      .magicEffectDispatcher = At<void*>(Record::MagicEffectDispatcher),
      .formType = At<const TypeDescriptor*>(Record::FormType),
      .npcType = At<const TypeDescriptor*>(Record::NpcType),
      .raceType = At<const TypeDescriptor*>(Record::RaceType),
      .keywordComponentType = At<const TypeDescriptor*>(Record::KeywordComponentType),
  };
  return {};
}

}  // namespace sim::game
