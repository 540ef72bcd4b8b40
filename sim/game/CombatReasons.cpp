/*
 * Turns the verdict on one combat event into a line of text and back. One table, kNames, ties each
 * reason to its wording, and ReasonText, ParseReason and KnownReasons all walk it, so a wording
 * changed there changes in what is written, accepted and listed alike. A reason with a number has
 * it appended to its wording, and ParseReason takes the text back only with a number that reason
 * allows.
 */
#include "sim/game/CombatReasons.h"

#include <cerrno>
#include <cstdlib>

#include "sim/game/HexText.h"

namespace sim::game {
namespace {

struct Named {
  Reason reason;
  const char* text;  // a reason with a number ends in its number
  bool numbered;
};

constexpr Named kNames[] = {
    {Reason::NoSourceActor, "no source actor", false},
    {Reason::NoSetupYet, "no keyword id installed: no set-up yet", false},
    {Reason::PluginFileInactive, "no keyword id installed: plugin's file not active at set-up",
     false},
    {Reason::BaseFileMissing, "no keyword id installed: base game file not in the load order",
     false},
    {Reason::BaseFileBehindGap,
     "no keyword id installed: base game file after a node without an entry", false},
    {Reason::NotAnNpc, "base form not an NPC", false},
    {Reason::RaceWithoutKeyword, "race without the keyword", false},
    {Reason::Marker, "marker among the added forms", false},
    {Reason::NoControllerQuest, "no controller quest form", false},
    {Reason::QuestFlagBit0Clear, "quest not running: flag bit 0 clear", false},
    {Reason::QuestFlagBit7Set, "quest not running: flag bit 7 set", false},
    {Reason::QuestStateWord, "quest not running: state word ", true},
    {Reason::NoAliases, "quest without aliases", false},
    {Reason::Sent, "sent to alias ", true},
};

// Base 0 lets strtoull take decimal, hexadecimal and octal: "16", "0x10" and "020" all give 16.
// Ten characters are enough for the largest value, 4294967295 or 0xFFFFFFFF. A sign is refused
// first because strtoull would accept "-1" and wrap it round. number is set only on success.
bool ReadNumber(std::string_view digits, std::uint32_t& number) {
  if (digits.empty() || digits.size() > 10 || digits.front() == '-' || digits.front() == '+' ||
      digits.front() == ' ') {
    return false;
  }
  const std::string text(digits);
  char* end = nullptr;
  errno = 0;
  const unsigned long long value = std::strtoull(text.c_str(), &end, 0);
  if (errno != 0 || *end != '\0' || value > 0xFFFFFFFFull) return false;
  number = static_cast<std::uint32_t>(value);
  return true;
}

}  // namespace

std::string ReasonText(const Verdict& verdict) {
  for (const Named& named : kNames) {
    if (named.reason != verdict.reason) continue;
    if (!named.numbered) return named.text;
    if (verdict.reason == Reason::QuestStateWord) return named.text + Hex(verdict.number);
    return named.text + std::to_string(verdict.number);
  }
  // Reached only by a reason that has no row in kNames.
  return "(unknown reason)";
}

bool ParseReason(std::string_view text, Verdict& verdict) {
  for (const Named& named : kNames) {
    const std::string_view name = named.text;
    if (!named.numbered) {
      if (text != name) continue;
      verdict = {named.reason, 0};
      return true;
    }
    // Once a numbered wording fits as a prefix, a bad number after it fails at once, without
    // trying later rows. "sent to alias 1" gives {Sent, 1}; "sent to alias 2" is refused and
    // verdict stays as it was.
    if (!text.starts_with(name)) continue;
    std::uint32_t number = 0;
    if (!ReadNumber(text.substr(name.size()), number)) return false;
    // The state word stops the quest only when it is not 0; events go to the first alias.
    if (named.reason == Reason::QuestStateWord && number == 0) return false;
    if (named.reason == Reason::Sent && number != 1) return false;
    verdict = {named.reason, number};
    return true;
  }
  return false;
}

std::string KnownReasons() {
  std::string known;
  for (const Named& named : kNames) {
    known += (known.empty() ? "" : "; ") + std::string(named.text);
    if (named.reason == Reason::QuestStateWord) known += "N (not 0)";
    if (named.reason == Reason::Sent) known += "1";
  }
  return known;
}

}  // namespace sim::game
