#pragma once
#include "gamedata/FileName.h"
#include "host/ModList.h"
#include "host/Types.h"

// Position of a file in the data handler's mod list: the walk stops at the first node without
// an entry. kModNotFound when absent, or when the file stands too far down the list for the
// 8-bit prefix of a form id.
ModIndex FindModIndex(const DataHandler* dataHandler, const char* fileName);

// The file's entry in the list that starts at `first`: nodes without an entry are passed over.
const ModEntry* FindModEntry(const ModListNode* first, const char* fileName);

inline const ModListNode* FirstModNode(const DataHandler* dataHandler) {
  return dataHandler ? &dataHandler->modList : nullptr;
}

// The two walks, for any test of a name.
template <class Matches>
ModIndex FindModIndexWhere(const DataHandler* dataHandler, Matches matches) {
  if (!dataHandler) return kModNotFound;
  // Counted wider than a ModIndex, so that a file past position 255 cannot wrap onto a smaller
  // position; kModNotFound itself is no position. The first match decides, so the walk needs no
  // bound of its own.
  unsigned position = 0;
  for (const ModListNode* node = &dataHandler->modList; node; node = node->next, ++position) {
    const ModEntry* entry = node->entry;
    if (!entry) return kModNotFound;
    if (matches(entry->name)) return position < kModNotFound ? ModIndex(position) : kModNotFound;
  }
  return kModNotFound;
}

template <class Matches>
const ModEntry* FindModEntryWhere(const ModListNode* first, Matches matches) {
  for (const ModListNode* node = first; node; node = node->next) {
    const ModEntry* entry = node->entry;
    if (entry && matches(entry->name)) return entry;
  }
  return nullptr;
}

// The walks for the plugin's own file names, inlined where they are used so that the words of
// the name become constants of the comparison.
inline ModIndex FindModIndex(const DataHandler* dataHandler, const KnownFileName& fileName) {
  return FindModIndexWhere(dataHandler, [&](const char* name) { return fileName.Matches(name); });
}

inline const ModEntry* FindModEntry(const ModListNode* first, const KnownFileName& fileName) {
  return FindModEntryWhere(first, [&](const char* name) { return fileName.Matches(name); });
}
