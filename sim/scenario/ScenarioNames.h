#pragma once
// The mod's file names and local ids as a scenario file names them. Inside any string of the
// file, $plugin-file, $base-file, $keyword-id, $marker-id and $quest-id stand for the values
// built into the DLL (gamedata/FormIds.h), so that no scenario repeats them and a changed name or
// id needs no scenario edited.
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "gamedata/FormIds.h"

namespace sim::game::toml_read {

struct ModName {
  std::string_view token;
  std::string value;
};

inline std::string LocalIdText(std::uint32_t id) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%06X", static_cast<unsigned>(id));
  return text;
}

inline const ModName (&ModNames())[5] {
  static const ModName names[5] = {
      {"$plugin-file", kPluginFileName},
      {"$base-file", kBaseGameFileName},
      {"$keyword-id", LocalIdText(kKeywordLocalId)},
      {"$marker-id", LocalIdText(kMarkerLocalId)},
      {"$quest-id", LocalIdText(kControllerQuestLocalId)},
  };
  return names;
}

inline std::string ModNameList() {
  std::string list;
  for (const ModName& name : ModNames())
    list += (list.empty() ? "" : ", ") + std::string(name.token);
  return list;
}

// The text with each name replaced. A '$' that starts a word of lower-case letters and hyphens
// which is no name leaves `unknown` set to that word and the text as it was.
inline std::string ExpandModNames(const std::string& text, std::string& unknown) {
  if (text.find('$') == std::string::npos) return text;
  std::string expanded;
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t dollar = text.find('$', i);
    if (dollar == std::string::npos) break;
    expanded.append(text, i, dollar - i);
    std::size_t end = dollar + 1;
    while (end < text.size() && ((text[end] >= 'a' && text[end] <= 'z') || text[end] == '-')) {
      ++end;
    }
    const std::string_view word(text.data() + dollar, end - dollar);
    if (word.size() == 1) {
      expanded += '$';
      i = dollar + 1;
      continue;
    }
    const ModName* found = nullptr;
    for (const ModName& name : ModNames()) {
      if (name.token == word) found = &name;
    }
    if (!found) {
      unknown = std::string(word);
      return text;
    }
    expanded += found->value;
    i = end;
  }
  if (i < text.size()) expanded.append(text, i, std::string::npos);
  return expanded;
}

}  // namespace sim::game::toml_read
