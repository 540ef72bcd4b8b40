#include "gamedata/ModFiles.h"

#include "gamedata/FileName.h"

ModIndex FindModIndex(const DataHandler* dataHandler, const char* fileName) {
  if (!dataHandler) return kModNotFound;
  // Counted wider than a ModIndex, so that a file past position 255 cannot wrap onto a smaller
  // position; kModNotFound itself is no position. The first match decides, so the walk needs no
  // bound of its own.
  unsigned position = 0;
  for (const ModListNode* node = &dataHandler->modList; node; node = node->next, ++position) {
    const ModEntry* entry = node->entry;
    if (!entry) return kModNotFound;
    if (SameFileName(entry->name, fileName)) {
      return position < kModNotFound ? ModIndex(position) : kModNotFound;
    }
  }
  return kModNotFound;
}

const ModEntry* FindModEntry(const ModListNode* first, const char* fileName) {
  for (const ModListNode* node = first; node; node = node->next) {
    const ModEntry* entry = node->entry;
    if (entry && SameFileName(entry->name, fileName)) return entry;
  }
  return nullptr;
}
