#include "gamedata/ModFiles.h"

#include "gamedata/FileName.h"

ModIndex FindModIndex(const DataHandler* dataHandler, const char* fileName) {
  if (!dataHandler) return kModNotFound;
  // Counted wider than a ModIndex so that a file past position 255 cannot wrap onto a smaller
  // position; kModNotFound itself is no position.
  unsigned position = 0;
  for (const ModListNode* node = &dataHandler->modList; node && position < kModNotFound;
       node = node->next, ++position) {
    if (!node->entry) return kModNotFound;
    if (SameFileName(node->entry->name, fileName)) return ModIndex(position);
  }
  return kModNotFound;
}

const ModEntry* FindModEntry(const ModListNode* first, const char* fileName) {
  for (const ModListNode* node = first; node; node = node->next) {
    if (node->entry && SameFileName(node->entry->name, fileName)) return node->entry;
  }
  return nullptr;
}
