#pragma once
#include <cstddef>
#include <cstdint>

struct ModEntry {
  std::uint8_t pad00[0x20];  // 00
  char name[0x104];          // 20  NUL-terminated, held in place
};
static_assert(offsetof(ModEntry, name) == 0x20);

struct ModListNode {
  ModEntry* entry;    // 00  may be none
  ModListNode* next;  // 04
};
static_assert(offsetof(ModListNode, next) == 0x04);

struct DataHandler {
  std::uint8_t pad000[0x694];  // 000
  ModListNode modList;         // 694  first node, stored in place
};
static_assert(offsetof(DataHandler, modList) == 0x694);
static_assert(offsetof(DataHandler, modList) + offsetof(ModListNode, next) == 0x698);
