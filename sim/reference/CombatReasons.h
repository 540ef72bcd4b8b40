#pragma once
// Why a combat event was sent to the mod's scripts or not: the first rule of the combat handler
// that stops it, or the alias it is sent to. The words are the ones a scenario pins in
// expect.reasons and the report prints.
#include <cstdint>
#include <string>
#include <string_view>

namespace sim::game {

enum class Reason : std::uint8_t {
  NoSourceActor,
  NoSetupYet,          // no keyword id installed: no magic-effect event has set the plugin up
  PluginFileInactive,  // no keyword id installed: the set-up found no Velkarn.esp
  BaseFileMissing,     // no keyword id installed: the position walk found no Skyrim.esm
  BaseFileBehindGap,   // no keyword id installed: Skyrim.esm stands after an entry-less node
  NotAnNpc,
  RaceWithoutKeyword,
  Marker,
  NoControllerQuest,
  QuestFlagBit0Clear,
  QuestFlagBit7Set,
  QuestStateWord,  // `number` holds the state word
  NoAliases,
  Sent,  // `number` holds the alias, counted from 1
};

struct Verdict {
  Reason reason = Reason::NoSourceActor;
  std::uint32_t number = 0;
  bool operator==(const Verdict&) const = default;
  auto operator<=>(const Verdict&) const = default;
};

// "race without the keyword", "quest not running: state word 0x00000003", "sent to alias 1".
std::string ReasonText(const Verdict& verdict);
// The verdict a text names, numbers in decimal or 0x hex; false when it names none.
bool ParseReason(std::string_view text, Verdict& verdict);
// Every reason's text, N standing for a number, for a message listing them.
std::string KnownReasons();

}  // namespace sim::game
