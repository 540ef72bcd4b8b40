#include "sim/process/StackScan.h"

#include <cstdint>

namespace sim::game {
namespace {

// The module's executable sections, as the loader mapped them.
bool InCode(HMODULE module, std::uintptr_t address) {
  const auto base = reinterpret_cast<std::uintptr_t>(module);
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
  const IMAGE_SECTION_HEADER* section = IMAGE_FIRST_SECTION(nt);
  for (unsigned i = 0; i < nt->FileHeader.NumberOfSections; ++i, ++section) {
    const std::uintptr_t start = base + section->VirtualAddress;
    if ((section->Characteristics & IMAGE_SCN_MEM_EXECUTE) && address >= start &&
        address - start < section->Misc.VirtualSize) {
      return true;
    }
  }
  return false;
}

// The length of a call through FF /2 by its ModRM byte (and SIB byte, when it has one): register,
// memory through a register, with an 8- or 32-bit displacement, or at an absolute address.
unsigned IndirectCallLength(const unsigned char* modrm) {
  const unsigned mod = *modrm >> 6;
  const unsigned rm = *modrm & 7;
  if (mod == 3) return 2;
  const bool sib = rm == 4;
  unsigned length = 2 + (sib ? 1 : 0);
  if (mod == 1) return length + 1;
  if (mod == 2) return length + 4;
  if (rm == 5 || (sib && (modrm[1] & 7) == 5)) return length + 4;
  return length;
}

// Whether the bytes before `address` end in a call: E8 with a 32-bit offset, or FF /2.
bool FollowsCall(HMODULE module, std::uintptr_t address) {
  constexpr unsigned kLongestCall = 7;
  if (!InCode(module, address - kLongestCall) || !InCode(module, address - 1)) return false;
  const auto* code = reinterpret_cast<const unsigned char*>(address);
  if (code[-5] == 0xE8) return true;
  for (unsigned length = 2; length <= kLongestCall; ++length) {
    const unsigned char* call = code - length;
    if (call[0] == 0xFF && ((call[1] >> 3) & 7) == 2 && IndirectCallLength(call + 1) == length) {
      return true;
    }
  }
  return false;
}

}  // namespace

const void* ReturnAddressInto(HMODULE module, const void* from, const void* to) {
  if (!module) return nullptr;
  constexpr std::uintptr_t kWord = sizeof(std::uintptr_t);
  auto at = (reinterpret_cast<std::uintptr_t>(from) + kWord - 1) & ~(kWord - 1);
  for (; at + kWord <= reinterpret_cast<std::uintptr_t>(to); at += kWord) {
    const std::uintptr_t word = *reinterpret_cast<const std::uintptr_t*>(at);
    if (FollowsCall(module, word)) return reinterpret_cast<const void*>(word);
  }
  return nullptr;
}

}  // namespace sim::game
