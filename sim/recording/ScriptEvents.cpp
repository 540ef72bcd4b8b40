/*
 * Reads one queued script event back into its actor, its state, a line of text and a verdict on
 * whether it has the required form. ReadEvent goes through the values once and judges each by its
 * place in the list, building the text on the way if asked. The verdict never depends on the text,
 * so both modes judge alike.
 */
#include "sim/recording/ScriptEvents.h"

#include <cstdio>

#include "sim/text/HexText.h"

namespace sim::game {
namespace {

constexpr const char* kEventName = "VK_OnCombat";
constexpr std::uint32_t kIntType = 3;

std::string Words(const QueuedValue& v) {
  return "type " + Hex(v.type, 8) + " data " + Hex(v.data, 8);
}

// 0 for the first alias, and so on; -1 for no alias of the quest.
int AliasOf(ObjectHandle target, const Game& game) {
  if (!game.quest) return -1;
  for (std::uint32_t i = 0; i < game.builtAliases; ++i) {
    if (target == Script::HandleOf(World::AliasOf(game.quest, i), kEventTargetType)) return int(i);
  }
  return -1;
}

}  // namespace

EventReading ReadEvent(const QueuedEvent& event, const Game& game, std::uint32_t objectType,
                       bool text) {
  EventReading r;
  const int alias = AliasOf(event.target, game);
  std::string shown;
  // Two values are required; a third also reaches the last branch below, which is still needed to
  // show it.
  bool valuesSound = event.values.size() == 2;
  for (std::size_t i = 0; i < event.values.size(); ++i) {
    const QueuedValue& v = event.values[i];
    const std::string* name = v.native ? game.NameOf(v.native) : nullptr;
    // The native pointer is taken for an actor only when the game has a name for it, so the cast
    // below is never made on an unknown object.
    if (i == 0 && v.type == objectType && v.object && name) {
      r.actor = static_cast<const Actor*>(v.native);
      if (text) shown += *name;
    } else if (i == 1 && v.type == kIntType) {
      r.state = v.data;
      if (text) shown += std::to_string(v.data);
    } else {
      valuesSound = false;
      if (text) shown += v.type == 0 && v.data == 0 ? "none" : Words(v);
    }
    if (text && i + 1 < event.values.size()) shown += ", ";
  }
  if (text) {
    r.text = (event.name.empty() ? "(no name)" : event.name) + " to " +
             (alias >= 0 ? "alias" + std::to_string(alias + 1) : Hex(event.target, 16)) + " (" +
             shown + ")";
    if (!event.filled) r.text += " (not filled)";
  }
  // `r.state` tests that an integer was there, not its value: a state of 0 still counts as sound.
  // Alias 0 is the one shown as alias1.
  r.sound =
      event.name == kEventName && alias == 0 && event.filled && valuesSound && r.actor && r.state;
  return r;
}

}  // namespace sim::game
