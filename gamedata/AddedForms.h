#pragma once
#include <cstdint>

#include "host/Forms.h"

// Whether the first `count` elements of an actor's added forms hold a form with the id. A list
// flagged single keeps its one element in the data word itself and has none after it; a list
// without data has none. Positions that hold none are passed over.
inline bool AddedFormsHold(const AddedFormList& list, std::uint32_t count, FormId id) {
  if (count == 0) return false;
  const std::uint32_t allocation = list.allocation;
  const void* data = list.data;
  if (allocation & kAddedFormListSingle) {
    const auto* form = static_cast<const TESForm*>(data);
    return form && form->formId == id;
  }
  if (!data) return false;
  const auto* forms = static_cast<TESForm* const*>(data);
  for (std::uint32_t i = 0; i < count; ++i) {
    const TESForm* form = forms[i];
    if (form && form->formId == id) return true;
  }
  return false;
}
