#pragma once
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
