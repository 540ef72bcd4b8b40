#pragma once
#include <cstdint>

#include "host/Forms.h"

// The element at `i` of an actor's added forms, or none where the list holds none there. A list
// flagged single keeps its one element in the data word itself.
inline const TESForm* AddedFormAt(const AddedFormList& list, std::uint32_t i) {
  if (i >= list.count) return nullptr;
  if (list.allocation & kAddedFormListSingle) {
    return i == 0 ? static_cast<const TESForm*>(list.data) : nullptr;
  }
  if (!list.data) return nullptr;
  return static_cast<TESForm* const*>(list.data)[i];
}
