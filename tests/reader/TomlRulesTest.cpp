// What TOML allows a file to define, and how its numbers, names and line ends read: each file
// is refused at the place at fault, in the file's terms, or read as TOML reads it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "gamedata/FormIds.h"
#include "sim/scenario/Scenario.h"
#include "tests/reader/ReaderCases.h"

namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;
using namespace reader_cases;

// Two lists of cases run through this suite: tables and numbers. Several of the numbers are chosen
// so that a reader which wraps would accept them: a 1, 63 zeros and a 1 in binary is 2^64 + 1,
// which cut to 64 bits is 1, a permitted step.times. In the same way 0o40000000000 is 2^32, which
// cut to 32 bits is 0.
class RefusedDefinition : public ::testing::TestWithParam<Refused> {};

// The place is matched from the start of the message and the words anywhere in it. Each place ends
// in a colon, so that column 1 cannot pass for column 12.
TEST_P(RefusedDefinition, NamesThePlaceAndTheKey) {
  const Refused& c = GetParam();
  sim::game::Scenario scenario;
  std::string error;
  // The read must fail before the message is looked at; an assertion here stops the case when the
  // file is accepted.
  ASSERT_FALSE(sim::game::ReadScenarioText("input.toml", c.text, scenario, error));
  EXPECT_THAT(error, StartsWith(c.where));
  EXPECT_THAT(error, HasSubstr(c.what));
}

INSTANTIATE_TEST_SUITE_P(
    Tables, RefusedDefinition,
    ::testing::Values(
        Refused{"EmptyArrayThenDottedKey", "step = []\nstep.do = \"query\"\n", "input.toml:2:1:",
                "step is an array written whole at line 1: a dotted key cannot add to it"},
        Refused{"EmptyArrayThenTable", "step = []\n[step.x]\n", "input.toml:2:2:",
                "step is an array written whole at line 1: no table can be added"},
        Refused{"EmptyArrayThenArrayOfTables", "step = []\n[[step.x]]\n", "input.toml:2:3:",
                "step is an array written whole at line 1: no table can be added"},
        Refused{"EmptyArrayInExpectThenTable", kStart + "[expect]\nlog = []\n[expect.log.x]\n",
                "input.toml:5:9:", "expect.log is an array written whole at line 4"},
        Refused{"EmptyArrayInWorldThenDottedKey",
                "[world]\nload-order = []\nload-order.x = 1\n" + kStart,
                "input.toml:3:1:", "world.load-order is an array written whole at line 2"},
        Refused{"InlineTableInAnArrayExtended",
                kBandit + "step = [{do = \"query\"}, {do = \"combat\", actor = \"bandit\"}]\n"
                          "step.times = 7\n",
                "input.toml:4:1:", "step is an array written whole at line 3"},
        Refused{"ArrayOfInlineTablesThenArrayOfTables", "step = [{do = \"query\"}]\n" + kStart,
                "input.toml:2:3:",
                "[[step]]: step is an array written whole at line 1, not an array of tables"},
        Refused{"InlineTableThenHeader",
                kStart + "[expect]\nsinks = {combat = []}\n[expect.sinks]\n", "input.toml:5:9:",
                "[expect.sinks] defines expect.sinks again: it is an inline table written whole "
                "at line 4"},
        Refused{"InlineTableThenDottedKey",
                kStart + "[expect]\nsinks = {combat = []}\nsinks.magic-effect = []\n",
                "input.toml:5:1:", "expect.sinks is an inline table written whole at line 4"},
        Refused{"HeaderOverDottedKeys", "expect.log = []\n[expect]\n" + kStart, "input.toml:2:2:",
                "[expect] defines expect again: it is a table made by dotted keys at line 1"},
        Refused{"DottedKeyIntoAHeaderTable",
                kStart + "[expect.sinks]\n[expect]\nsinks.combat = []\n", "input.toml:5:1:",
                "expect.sinks is a table defined by its [header] at line 3: a dotted key cannot "
                "add to it"},
        Refused{"TableTwice", kStart + "[expect]\n[expect]\n", "input.toml:4:2:",
                "[expect] defines expect again: it is a table defined by its [header] at line 3"},
        Refused{"TableOverAnArrayOfTables", kStart + "[step]\n", "input.toml:3:2:",
                "[step] defines step again: it is an array of tables, from [[...]] at line 1"},
        Refused{"ArrayOfTablesOverATable", "[quest]\n[[quest]]\n" + kStart, "input.toml:2:3:",
                "quest is a table defined by its [header] at line 1, not an array of tables"},
        Refused{"TableUnderAValue", "about = \"x\"\n[about.x]\n" + kStart,
                "input.toml:2:2:", "about is a value, at line 1: no table can be added"},
        Refused{"KeyTwiceInAnInlineTable",
                kBandit + kStart +
                    "[expect]\nreasons = {bandit = \"no source actor\", \"bandit\" = "
                    "\"no source actor\"}\n",
                "input.toml:6:40:", "expect.reasons.bandit is defined twice"},
        Refused{"QuotedKeyNamingABareOne", kStart + "[\"expect\"]\n[expect]\n",
                "input.toml:4:2:", "[expect] defines expect again"},
        Refused{"ByteOrderMark", "\xEF\xBB\xBF" + kStart,
                "input.toml:1:1:", "a byte-order mark before the first line"}),
    [](const ::testing::TestParamInfo<Refused>& info) { return std::string(info.param.name); });

// Integers past a field's range in every base, however many bits; the numbers of a reason in the
// one form the report writes them.
INSTANTIATE_TEST_SUITE_P(
    Numbers, RefusedDefinition,
    ::testing::Values(
        Refused{"TimesIn65Bits", kCombat + "times = 0b1" + std::string(63, '0') + "1\n",
                "input.toml:6:9:", "step.times (events per thread) must be from 1 to 1000000"},
        Refused{"StateIn65BitsOfBinary", kCombat + "state = 0b1" + std::string(63, '0') + "1\n",
                "input.toml:6:9:", "step.state does not fit 32 bits"},
        Refused{"ThreadsIn100BitsOfBinary", kCombat + "threads = 0b1" + std::string(99, '0') + "\n",
                "input.toml:6:11:", "step.threads must be from 1 to 64"},
        Refused{"StateOf2To64PlusOneInHex", kCombat + "state = 0x1_0000_0000_0000_0001\n",
                "input.toml:6:9:", "step.state does not fit 32 bits"},
        Refused{"StateOf2To32", kCombat + "state = 0o40000000000\n",
                "input.toml:6:9:", "step.state does not fit 32 bits"},
        Refused{"QuestStateNegative",
                "[world]\nload-order = [\"$plugin-file\"]\n[quest]\n"
                "state = -1\n" +
                    kStart,
                "input.toml:4:9:", "quest.state does not fit 32 bits"}));

// reason is put between the quotes of a TOML basic string, so a backslash in it is read by TOML
// first: "\\t" here is \t in the file and a real tab in the reason.
struct Reasoned {
  const char* name;
  std::string reason;
};

// Shows the case by name in gtest's messages, in place of its bytes.
std::ostream& operator<<(std::ostream& out, const Reasoned& c) { return out << c.name; }

class ReasonNumber : public ::testing::TestWithParam<Reasoned> {};

TEST_P(ReasonNumber, OtherThanTheReportWritesItIsUnknown) {
  const std::string text =
      kCombat + "[expect]\nreasons = { bandit = \"" + GetParam().reason + "\" }\n";
  sim::game::Scenario scenario;
  std::string error;
  ASSERT_FALSE(sim::game::ReadScenarioText("input.toml", text, scenario, error));
  // Each case gets the same answer, an unknown reason. Even the state word past 32 bits is not
  // reported as a number out of range.
  EXPECT_THAT(error, StartsWith("input.toml:7:22: error: expect.reasons.bandit: unknown reason"));
}

// These are spellings that a C number conversion would let through: strtoul skips blanks, tabs and
// line feeds and takes a plus sign, and with base 0 it reads 0x1 as 1 and 010 as 8. 4294967296 is
// 2^32, which cut to 32 bits would be 0.
INSTANTIATE_TEST_SUITE_P(
    Reasons, ReasonNumber,
    ::testing::Values(Reasoned{"AliasInHex", "sent to alias 0x1"},
                      Reasoned{"AliasWithALeadingZero", "sent to alias 01"},
                      Reasoned{"AliasAfterATab", "sent to alias \\t1"},
                      Reasoned{"AliasAfterALineFeed", "sent to alias \\n1"},
                      Reasoned{"AliasWithASign", "sent to alias +1"},
                      Reasoned{"AliasAfterABlank", "sent to alias  1"},
                      Reasoned{"StateWordInOctal", "quest not running: state word 010"},
                      Reasoned{"StateWordInShortHex", "quest not running: state word 0x8"},
                      Reasoned{"StateWordInLowerCaseHex",
                               "quest not running: state word 0x0000000a"},
                      Reasoned{"StateWordPast32Bits", "quest not running: state word 4294967296"}),
    [](const ::testing::TestParamInfo<Reasoned>& info) { return std::string(info.param.name); });

// The two accepted spellings are plain decimal and 0x with eight upper-case digits; both must give
// 10. Compare StateWordInShortHex and StateWordInLowerCaseHex above, which are refused.
TEST(ReasonNumber, AStateWordReadsInDecimalAndAsTheReportShowsIt) {
  for (const char* reason :
       {"quest not running: state word 10", "quest not running: state word 0x0000000A"}) {
    const std::string text = kCombat + "[expect]\nreasons = { bandit = \"" + reason + "\" }\n";
    sim::game::Scenario scenario;
    std::string error;
    ASSERT_TRUE(sim::game::ReadScenarioText("input.toml", text, scenario, error)) << error;
    // A reason given as a single string becomes the first entry of the actor's list.
    EXPECT_EQ(scenario.expect.reasons.at("bandit").at(0).number, 10u) << reason;
  }
}

// An actor named by a $-name is the same actor wherever the file names it, in a key too.
TEST(ModNames, MeanTheSameInKeys) {
  // The $-name stands in four places: the actor's name, the step's actor, and a key in each of two
  // inline tables.
  const std::string text =
      "[[actor]]\nname = \"$plugin-file\"\n[[step]]\ndo = \"combat\"\nactor = \"$plugin-file\"\n"
      "[expect]\nscript-events-of = { \"$plugin-file\" = 0 }\n"
      "reasons = { \"$plugin-file\" = \"no keyword id installed: no set-up yet\" }\n";
  sim::game::Scenario scenario;
  std::string error;
  ASSERT_TRUE(sim::game::ReadScenarioText("input.toml", text, scenario, error)) << error;
  // The expected name comes from the game data header, so the test follows it if the plugin file
  // is renamed.
  EXPECT_EQ(scenario.world.actors.at(0).name, kPluginFileName);
  // The lookup uses the real file name, so a key stored as written, with its $, would count 0
  // here.
  EXPECT_EQ(scenario.expect.scriptEventsOf.count(kPluginFileName), 1u);
  EXPECT_EQ(scenario.expect.reasons.count(kPluginFileName), 1u);
}

// In the second case the two keys differ as TOML text, so TOML's own rule against a repeated key
// does not catch them. They clash only once $plugin-file has been replaced by the file name.
TEST(ModNames, AreRefusedInKeysWhenUnknownOrTwice) {
  const struct {
    std::string expect, what;
  } cases[] = {
      {"script-events-of = { \"$plugin\" = 0 }",
       "input.toml:7:22: error: expect.script-events-of: unknown name \"$plugin\" in a key"},
      {"script-events-of = { \"$plugin-file\" = 0, \"" + std::string(kPluginFileName) + "\" = 0 }",
       "names \"" + std::string(kPluginFileName) + "\" twice"},
  };
  for (const auto& c : cases) {
    const std::string text =
        "[[actor]]\nname = \"$plugin-file\"\n[[step]]\ndo = \"combat\"\nactor = \"$plugin-file\"\n"
        "[expect]\n" +
        c.expect + "\n";
    // A new scenario and error for each case, so nothing left by one read can satisfy the checks
    // of the next.
    sim::game::Scenario scenario;
    std::string error;
    ASSERT_FALSE(sim::game::ReadScenarioText("input.toml", text, scenario, error)) << c.expect;
    EXPECT_THAT(error, HasSubstr(c.what));
  }
}

// The same file with its lines ended by CR LF reads the same, multi-line strings included.
TEST(LineEnds, CrLfReadsAsLf) {
  // Line ends stand in each position that matters: between statements, right after the opening
  // quotes of a basic and of a literal multi-line string, and inside a string's text.
  const std::string lf = "about = \"\"\"\nfirst\nsecond\"\"\"\n" + kBandit +
                         "[[step]]\ndo = \"combat\"\n"
                         "actor = '''bandit'''\n[expect]\nlog = ['''\nline''']\n";
  std::string crlf;
  // The second file is made from the first, so the two can differ only in their line ends.
  for (const char c : lf) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  sim::game::Scenario fromLf, fromCrLf;
  std::string error;
  ASSERT_TRUE(sim::game::ReadScenarioText("input.toml", lf, fromLf, error)) << error;
  ASSERT_TRUE(sim::game::ReadScenarioText("input.toml", crlf, fromCrLf, error)) << error;
  // TOML drops a line end that directly follows the opening quotes and keeps the one between the
  // words.
  EXPECT_EQ(fromLf.about, "first\nsecond");
  // The line end inside the string must come out as LF alone; a kept CR would make the two texts
  // differ.
  EXPECT_EQ(fromCrLf.about, fromLf.about);
  // The line end dropped after ''' must go whole: dropping one byte of CR LF would leave a stray
  // character before "line".
  EXPECT_EQ(fromCrLf.expect.log, (std::vector<std::string>{"line"}));
  EXPECT_EQ(fromCrLf.steps.at(0).line, 7u);
}

// What TOML allows: a table named by a header after its sub-tables, dotted keys that add to each
// other's tables, [[...]] tables whose own sub-tables repeat from one table to the next.
TEST(Tables, WhatTomlAllowsIsRead) {
  // [expect.sinks] brings expect into being without defining it, so the [expect] that follows is
  // its first definition. In HeaderOverDottedKeys above, a dotted key made the table, and the
  // header is refused. The two counts keys, one quoted and one bare, go into one table.
  const std::string text = kBandit +
                           "[[step]]\ndo = \"combat\"\n[[step]]\ndo = \"combat\"\n"
                           "[expect.sinks]\ncombat = []\n[expect]\nlog = []\n"
                           "counts.\"queue-event\" = 0\ncounts.find-script-object = 0\n";
  sim::game::Scenario scenario;
  std::string error;
  ASSERT_TRUE(sim::game::ReadScenarioText("input.toml", text, scenario, error)) << error;
  // Each [[step]] appends a step, even one equal to the step before it.
  EXPECT_EQ(scenario.steps.size(), 2u);
  EXPECT_EQ(scenario.expect.counts.size(), 2u);
  // An empty list is still a list given: combat = [] must set the value, not leave it absent.
  EXPECT_TRUE(scenario.expect.combatSinks.has_value());
}

}  // namespace
