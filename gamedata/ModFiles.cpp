#include "gamedata/ModFiles.h"

ModIndex FindModIndex(const DataHandler* dataHandler, const char* fileName) {
  return FindModIndexWhere(dataHandler,
                           [&](const char* name) { return SameFileName(name, fileName); });
}

const ModEntry* FindModEntry(const ModListNode* first, const char* fileName) {
  return FindModEntryWhere(first, [&](const char* name) { return SameFileName(name, fileName); });
}
