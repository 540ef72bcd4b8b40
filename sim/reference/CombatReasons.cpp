/*
 * Translates verdicts to their fixed wording and back. One table serves printing, parsing and the
 * list of known reasons, so a changed phrase changes in all three at once, and texts pinned in
 * scenarios must change with it. Parsing is strict: it takes a fixed phrase only as a whole, and a
 * number only in the forms and range its reason allows.
 */
#include "sim/reference/CombatReasons.h"

#include <cstdint>
#include <string_view>

#include "sim/text/HexText.h"

namespace sim::game {
namespace {

struct Named {
  Reason reason;
  const char* text;  // a reason with a number ends in its number
  bool numbered;
};

// Each reason needs a row: without one it prints as "(unknown reason)" and cannot be parsed.
// Numbered texts keep their trailing space, because the number is appended directly and parsing
// starts right after the prefix.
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

// Decimal digits, no leading zero: the alias and the state word as a reason is written.
bool ReadDecimal(std::string_view digits, std::uint32_t& number) {
  // Ten digits are enough for 4294967295 and keep the 64-bit sum from overflowing. "0" passes,
  // "07" does not.
  if (digits.empty() || digits.size() > 10 || (digits.size() > 1 && digits.front() == '0')) {
    return false;
  }
  std::uint64_t value = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
  }
  // 4294967296 also has ten digits, so the length check alone would let it through.
  if (value > 0xFFFFFFFFu) return false;
  number = static_cast<std::uint32_t>(value);
  return true;
}

// The state word as the report shows it too: "0x" and eight upper-case hex digits.
bool ReadReportHex(std::string_view digits, std::uint32_t& number) {
  // Ten characters leave exactly eight digits after "0x", which just fill 32 bits, so the shift by
  // 16 per digit loses nothing.
  if (digits.size() != 10 || !digits.starts_with("0x")) return false;
  std::uint32_t value = 0;
  for (const char c : digits.substr(2)) {
    const bool decimal = c >= '0' && c <= '9';
    if (!decimal && !(c >= 'A' && c <= 'F')) return false;
    // "0x0000001A" gives 1, then 1 * 16 + 10 = 26.
    value = value * 16 + static_cast<std::uint32_t>(decimal ? c - '0' : c - 'A' + 10);
  }
  number = value;
  return true;
}

}  // namespace

std::string ReasonText(const Verdict& verdict) {
  for (const Named& named : kNames) {
    if (named.reason != verdict.reason) continue;
    if (!named.numbered) return named.text;
    // Written in the hex form that ReadReportHex accepts, so a printed state word can be parsed
    // again.
    if (verdict.reason == Reason::QuestStateWord) return named.text + Hex(verdict.number);
    return named.text + std::to_string(verdict.number);
  }
  return "(unknown reason)";
}

// `verdict` is written only on success; on false it keeps what the caller had in it.
bool ParseReason(std::string_view text, Verdict& verdict) {
  for (const Named& named : kNames) {
    const std::string_view name = named.text;
    if (!named.numbered) {
      if (text != name) continue;
      verdict = {named.reason, 0};
      return true;
    }
    if (!text.starts_with(name)) continue;
    std::uint32_t number = 0;
    const std::string_view digits = text.substr(name.size());
    // Hex is tried after decimal, which stops at the "x", and for the state word alone: "sent to
    // alias 0x00000001" is refused.
    const bool read = ReadDecimal(digits, number) ||
                      (named.reason == Reason::QuestStateWord && ReadReportHex(digits, number));
    if (!read) return false;
    // The state word stops the quest only when it is not 0; events go to the first alias.
    if (named.reason == Reason::QuestStateWord && number == 0) return false;
    // "sent to alias 2" has the right shape but is refused, as no verdict of the reference carries
    // that number.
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
    // These hints repeat the limits ParseReason sets and must be kept in step with them.
    if (named.reason == Reason::QuestStateWord)
      known += "N (decimal or 0x and 8 hex digits, not 0)";
    if (named.reason == Reason::Sent) known += "1";
  }
  return known;
}

}  // namespace sim::game
