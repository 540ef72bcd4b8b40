#pragma once
// The script events the plugin queued, read back for a person and for the checks.
#include <optional>
#include <string>

#include "sim/scenario/GameSetup.h"
#include "sim/script/ScriptMachine.h"

namespace sim::game {

struct EventReading {
  // "VK_OnCombat to alias1 (guard, 5)": the event's name; its target, the controller quest's
  // first alias under the event-target type as alias1 (alias2 ... for the others, else the
  // handle in hex); the actor whose script object value 0 names, bound to that actor; the
  // integer of value 1. A value of any other shape is shown as its type and data words, and
  // a list the arguments object did not report filled ends in " (not filled)".
  std::string text;
  const Actor* actor = nullptr;        // the actor value 0 names, if it names one of the game
  std::optional<std::uint32_t> state;  // value 1, if an integer
  bool sound = false;                  // every part as the plugin must send it
};

// `objectType` is the type word of an actor value (Script::ObjectType()); without `text` the
// reading leaves its text empty.
EventReading ReadEvent(const QueuedEvent& event, const Game& game, std::uint32_t objectType,
                       bool text = true);

}  // namespace sim::game
