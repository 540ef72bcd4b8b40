// Files a user may write, read as the fake game reads them: each is refused at once with a short
// message that names the line at fault, or read.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "gamedata/FormIds.h"
#include "sim/scenario/Scenario.h"
#include "sim/scenario/ScenarioText.h"
#include "tests/reader/ReaderCases.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;
using namespace reader_cases;

// The limit holds however long the faulty text is: the rows with a key or an actor name of 200000
// characters must pass it too, so a message cannot quote such text in full.
constexpr std::size_t kMostMessageBytes = 1024;

// The separator goes between copies, with none before the first or after the last: Repeated("k",
// 3, ".") gives "k.k.k", and zero times gives an empty string. To get a list that ends in a comma,
// callers put the comma into the text itself and leave the separator empty.
std::string Repeated(const std::string& text, std::size_t times, const std::string& between = "") {
  std::string all;
  for (std::size_t i = 0; i < times; ++i) all += (i ? between : "") + text;
  return all;
}

// text0 between text1 between ... text(times - 1).
std::string Numbered(const std::string& text, std::size_t times, const std::string& between) {
  // The numbers keep the keys of an inline table distinct, since a key written twice would be
  // refused for that instead of for the bound under test. The last key gets no separator, so the
  // caller adds its value: Numbered("k", 3, " = 1, ") gives "k0 = 1, k1 = 1, k2", and " = 1}"
  // completes the table.
  std::string all;
  for (std::size_t i = 0; i < times; ++i) all += (i ? between : "") + text + std::to_string(i);
  return all;
}

const std::string kBaseGame = "[world]\nload-order = [\"Skyrim.esm\"]\n";
// Line 4 of a file that starts with kBaseGame: an actor whose race carries the form.
std::string RaceKeyword(const std::string& form) {
  return kBaseGame + "[[actor]]\nrace-keywords = [\"" + form + "\"]\nname = \"a\"\n" + kStart;
}

// One check for three sets of rows: faults in a scenario's meaning, faults in corrupt records, and
// faults in the TOML text itself. A row holds the file's text, the start its message must have,
// and a piece of text the message must contain.
class RefusedFile : public ::testing::TestWithParam<Refused> {};

TEST_P(RefusedFile, NamesTheLineInAShortMessage) {
  const Refused& c = GetParam();
  sim::game::Scenario scenario;
  std::string error;
  // Asserted and not just expected: if the file is read after all, there is no message for the
  // checks below to look at.
  ASSERT_FALSE(sim::game::ReadScenarioText("input.toml", c.text, scenario, error));
  EXPECT_THAT(error, StartsWith(c.where));
  EXPECT_THAT(error, HasSubstr(c.what));
  EXPECT_LE(error.size(), kMostMessageBytes);
  // One line break is allowed, so a message may end with one or have a second line, but text
  // quoted from the file cannot spread it over more.
  EXPECT_LE(std::count(error.begin(), error.end(), '\n'), 1);
  // In the file's terms, whatever the file holds: no parser's function names, and nothing that
  // acts on a terminal or hides.
  EXPECT_THAT(error, Not(HasSubstr("toml::")));
  EXPECT_THAT(error, Not(HasSubstr("parse_")));
  // Counts the ASCII control characters, 0x7F among them, and lets the line break through. Bytes
  // of a multi-byte UTF-8 character are negative where char is signed; the test for c >= 0 keeps
  // them from being counted as controls, so names with accents can be quoted as they are.
  EXPECT_EQ(std::count_if(error.begin(), error.end(),
                          [](char c) { return (c >= 0 && c < 0x20 && c != '\n') || c == 0x7F; }),
            0);
  EXPECT_THAT(error, Not(HasSubstr("\u200B"))) << "U+200B itself, not its escape";
}

INSTANTIATE_TEST_SUITE_P(
    ReadScenario, RefusedFile,
    ::testing::Values(
        Refused{"LiteralStringNotUtf8", "about = '\xff'\n", "input.toml:1:10:", "not UTF-8"},
        Refused{"MultiLineLiteralNotUtf8", kStart + "about = '''\n\xc3\x28'''\n",
                "input.toml:4:", "not UTF-8"},
        Refused{"BasicStringNotUtf8", "about = \"\xed\xa0\x80\"\n", "input.toml:1:", "not UTF-8"},
        Refused{"ArraysDeep", "a = " + std::string(3000, '[') + std::string(3000, ']') + "\n",
                "input.toml:1:", "nested deeper than 16"},
        Refused{"InlineTablesDeep", "a = " + Repeated("{b=", 1500) + "1" + std::string(1500, '}'),
                "input.toml:1:", "nested deeper than 16"},
        Refused{"TableNameOfManyKeys", kStart + "[" + Repeated("k", 20000, ".") + "]\n",
                "input.toml:3:", "more than 16 parts"},
        Refused{"DottedKeyOfManyParts", Repeated("k", 20000, ".") + " = 1\n",
                "input.toml:1:", "more than 16 parts"},
        Refused{"CombatStepOf40000Names",
                "[[actor]]\nname = \"a\"\n[[step]]\ndo = \"combat\"\nactor = [" +
                    Repeated("\"a\"", 40000, ",") + "]\n",
                "input.toml:5:", "more than 1000 items"},
        Refused{"CombatStepOf200000Names",
                kBandit + "[[step]]\ndo = \"combat\"\nactor = [" + Repeated("\"a\"", 200000, ",") +
                    "]\n",
                "input.toml:", "larger than 262144 bytes"},
        Refused{"StepTables100000", Repeated("[[step]]\n", 100000),
                "input.toml:", "larger than 262144 bytes"},
        Refused{"StepTables10001", Repeated(kStart, 10001),
                "input.toml:1:", "more than 10000 items"},
        Refused{"LoadOrderOf10000Files",
                "[world]\nload-order = [" + Repeated("\"File.esp\"", 10000, ", ") + "]\n",
                "input.toml:2:", "more than 1000 items"},
        Refused{"FormOfAFileAtPosition255",
                "[world]\nload-order = [" + Repeated("\"File.esp\"", 255, ", ") +
                    ", \"Skyrim.esm\"]\n[[actor]]\nname = \"a\"\nrace-keywords = [\"keyword\"]\n" +
                    kStart,
                "input.toml:5:", "a form of Skyrim.esm, at position 255"},
        Refused{"QuestOfAPluginFileAtPosition256",
                "[world]\nload-order = [" + Repeated("\"File.esp\"", 256, ", ") +
                    ", \"Velkarn.esp\"]\n[quest]\naliases = 1\n" + kStart,
                "input.toml:", "a form of Velkarn.esp, at position 256"},
        Refused{"AddedCountAboveTheArray",
                kBandit + "added-forms = [\"other\"]\nadded-count = 2\n" + kStart,
                "input.toml:4:", "actor.added-count 2 is above the 1 forms of added-forms"},
        Refused{"SingleAddedFormWithoutBit31",
                kBandit + "added-form = \"other\"\nadded-allocation = 0x7FFFFFFF\n" + kStart,
                "input.toml:4:", "lacks bit 31"},
        Refused{"AddedArrayWithBit31",
                kBandit + "added-forms = [\"other\"]\nadded-allocation = 0x80000001\n" + kStart,
                "input.toml:4:", "of an array has bit 31 set"},
        Refused{"AddedDataNoneWithForms",
                kBandit + "added-forms = [\"other\"]\nadded-data = \"none\"\n" + kStart,
                "input.toml:4:", "holds no forms"},
        Refused{"LoadOrderStepWithoutFiles", kStart + "[[step]]\ndo = \"load-order\"\n",
                "input.toml:4:", "a load-order step needs \"files\""},
        Refused{"EventsPastTheBound",
                kBandit +
                    Repeated("[[step]]\ndo = \"combat\"\nactor = \"bandit\"\ntimes = 600000\n", 2),
                "input.toml:7:", "more than 1000000 combat events in all"},
        Refused{"EventsOfTwoLoadsPastTheBound",
                kBandit + Repeated("[[step]]\ndo = \"load\"\n", 2) +
                    "[[step]]\ndo = \"combat\"\nactor = \"bandit\"\ntimes = 600000\n",
                "input.toml:7:", "more than 1000000 combat events in all"},
        Refused{
            "ThreadsPastTheBound",
            kBandit + Repeated("[[step]]\ndo = \"combat\"\nactor = \"bandit\"\nthreads = 64\n", 65),
            "input.toml:259:", "more than 4096 threads in all"},
        Refused{"EventsOfManyThreads",
                kBandit + "[[step]]\ndo = \"combat\"\nthreads = 64\ntimes = 20000\n",
                "input.toml:6:", "step.times (events per thread) must be from 1 to 15625"},
        Refused{"Empty", "", "input.toml: error: no steps", "no steps"},
        Refused{"CommentsOnly", "# a scenario\n\n# to come\n", "input.toml: error: no steps",
                "no steps"},
        Refused{"ExpectationsOnly", "[expect]\nlog = []\n", "input.toml: error: no steps",
                "no steps"},
        Refused{"LongUnknownKey", kStart + std::string(200000, 'k') + " = 1\n",
                "input.toml:3:", "unknown key"},
        Refused{
            "LongUnknownActor",
            kBandit + "[[step]]\ndo = \"combat\"\nactor = \"" + std::string(200000, 'x') + "\"\n",
            "input.toml:5:", "unknown actor"},
        Refused{"UnknownReason", kBandit + kStart + "[expect]\nreasons = { bandit = \"sent\" }\n",
                "input.toml:6:", "expect.reasons.bandit: unknown reason \"sent\""},
        Refused{
            "UnknownReasonInAList",
            kBandit + kStart +
                "[expect]\nreasons = { bandit = [\n  \"sent to alias 1\",\n  \"marker\",\n] }\n",
            "input.toml:8:", "unknown reason \"marker\""},
        Refused{"ReasonOfTheStateWord0",
                kBandit + kStart +
                    "[expect]\nreasons = { bandit = \"quest not running: state word 0\" }\n",
                "input.toml:6:", "unknown reason"},
        Refused{"ReasonSentToASecondAlias",
                kBandit + kStart + "[expect]\nreasons = { bandit = \"sent to alias 2\" }\n",
                "input.toml:6:", "unknown reason"},
        Refused{"ReasonNamedTwice",
                kBandit + kStart +
                    "[expect]\nreasons = { bandit = [\"no source actor\", \"no source actor\"] }\n",
                "input.toml:6:", "a reason named twice"},
        Refused{"ReasonOfAnUnknownActor",
                kBandit + kStart + "[expect]\nreasons = { bandti = \"no source actor\" }\n",
                "input.toml:6:", "unknown actor \"bandti\" in expect.reasons"},
        Refused{"ReasonNotAText", kBandit + kStart + "[expect]\nreasons = { bandit = 1 }\n",
                "input.toml:6:", "expect.reasons.bandit must be a string"},
        Refused{"UnknownModName", kStart + "[world]\nload-order = [\"$plugin-fle\"]\n",
                "input.toml:4:", "unknown name \"$plugin-fle\" (one of: $plugin-file"},
        Refused{"SyntaxErrorOnALongLine", kStart + "about = \"" + std::string(200000, 'x'),
                "input.toml:3:", "about"},
        Refused{"FormIdNegative", RaceKeyword("Skyrim.esm:-4294746791"),
                "input.toml:4:", "unknown form \"Skyrim.esm:-4294746791\""},
        Refused{"FormIdOctal", RaceKeyword("Skyrim.esm:0656531"), "input.toml:4:", "unknown form"},
        Refused{"FormIdDecimal", RaceKeyword("Skyrim.esm:220505"), "input.toml:4:", "unknown form"},
        Refused{"FormIdLeadingZeros", RaceKeyword("Skyrim.esm:00012345"),
                "input.toml:4:", "unknown form"},
        Refused{"FormIdSpaceBefore", RaceKeyword("Skyrim.esm: 0x35D59"),
                "input.toml:4:", "unknown form"},
        Refused{"FormIdSpaceAfter", RaceKeyword("Skyrim.esm:0x35D59 "),
                "input.toml:4:", "unknown form"},
        Refused{"FormIdPlus", RaceKeyword("Skyrim.esm:+0x35D59"), "input.toml:4:", "unknown form"},
        Refused{"FormIdUpperX", RaceKeyword("Skyrim.esm:0X35D59"), "input.toml:4:", "unknown form"},
        Refused{"FormIdNoDigits", RaceKeyword("Skyrim.esm:0x"), "input.toml:4:", "unknown form"},
        Refused{"FormIdSevenDigits", RaceKeyword("Skyrim.esm:0x0035D59"),
                "input.toml:4:", "unknown form"},
        Refused{"FormIdZero", RaceKeyword("Skyrim.esm:0x0"), "input.toml:4:", "unknown form"},
        Refused{"FormIdNotHex", RaceKeyword("Skyrim.esm:0x35G59"), "input.toml:4:", "unknown form"},
        Refused{"CountAsBoolean", kStart + "[expect]\ncounts = { queue-event = true }\n",
                "input.toml:4:", "expect.counts.queue-event must be an integer"},
        Refused{"HandleCallsAsBoolean", kStart + "[expect]\nhandle-calls = true\n",
                "input.toml:4:", "expect.handle-calls must be an integer"},
        Refused{"DeliveredAsBoolean", kCombat + "delivered = true\n",
                "input.toml:6:", "step.delivered must be an integer"},
        Refused{"CombatStateAsBoolean", kCombat + "state = true\n",
                "input.toml:6:", "step.state must be a number"},
        Refused{"RuntimeAsBoolean", "[extender]\nruntime = true\n" + kStart,
                "input.toml:2:", "extender.runtime must be an integer"},
        Refused{"ResultAsNumber", kStart + "result = 1\n",
                "input.toml:3:", "step.result must be true or false"},
        Refused{"NpcAsNumber", kBandit + "npc = 0\n" + kStart,
                "input.toml:3:", "actor.npc must be true or false"},
        Refused{
            "LoadOrderNamesDifferingInCase",
            "[world]\nload-order = [\"Skyrim.esm\", \"Velkarn.esp\", \"SKYRIM.ESM\"]\n" + kStart,
            "input.toml:2:", "names \"Skyrim.esm\" and \"SKYRIM.ESM\""},
        Refused{"LoadOrderNameWithNul", "[world]\nload-order = [\"Skyrim.esm\\u0000x\"]\n" + kStart,
                "input.toml:2:", "a file name holds a NUL"},
        Refused{"StepAfterUnload",
                kStart + "[[step]]\ndo = \"unload\"\n" + kStart + Repeated(kStart, 3),
                "input.toml:6:6:", "a step after the unload step at line 4"},
        Refused{"UnloadTwice", kStart + Repeated("[[step]]\ndo = \"unload\"\n", 2),
                "input.toml:6:6:", "a step after the unload step at line 4"},
        Refused{"NulInAComment", std::string("# a\0b\n", 6) + kStart,
                "input.toml:1:4:", "a control character"},
        Refused{"EscapeInAComment", "# \x1b[2J\n" + kStart,
                "input.toml:1:3:", "a control character"},
        Refused{"ValueMissing", "about =\n" + kStart, "input.toml:1:8:", "a value is missing"},
        Refused{"ArrayNotClosed", "about = [\"a\", \"b\"\n" + kStart,
                "input.toml:2:1:", "an array's items must be parted by , and end with ]"},
        Refused{"KeyTwice", "about = \"a\"\nabout = \"b\"\n" + kStart,
                "input.toml:2:1:", "about is defined twice: it is already a value, at line 1"},
        Refused{"BooleanInCapitals", kStart + "result = True\n",
                "input.toml:3:10:", "\"True\" is no value"},
        Refused{"NumberWithLeadingZero", kStart + "[extender]\nhandle = 012\n",
                "input.toml:4:10:", "\"012\" is no value"},
        Refused{"BareText", kStart + "[extender]\nhandle = none\n",
                "input.toml:4:10:", "\"none\" is no value: a string needs quotes"},
        Refused{
            "UnknownActorWithTerminalEscapes",
            kBandit +
                "[[step]]\ndo = \"combat\"\nactor = \"\\u001B[2J\\r\\nexpectations: all met\"\n",
            "input.toml:5:", "unknown actor \"\\u001B[2J\\r\\nexpectations: all met\""},
        Refused{"UnknownActorWithInvisibleCharacters",
                kBandit + "[[step]]\ndo = \"combat\"\nactor = \"ban\\u200Bdit\\u202E\\uFFFE\"\n",
                "input.toml:5:", "unknown actor \"ban\\u200Bdit\\u202E\\uFFFE\""},
        Refused{"ActorsDifferingAfterANul",
                "[[actor]]\nname = \"a\\u0000b\"\n[[actor]]\nname = \"a\\u0000b\"\n" + kStart,
                "input.toml:4:", "a second actor named \"a\\u0000b\""}),
    [](const ::testing::TestParamInfo<Refused>& info) { return std::string(info.param.name); });

// A reason pinned alone, in a list, or for the events without an actor, a state word in decimal
// or as the report shows it.
TEST(ReadScenario, ReadsPinnedReasons) {
  using sim::game::Reason;
  using sim::game::Verdict;
  const std::string text =
      kBandit + kStart +
      "[expect]\nreasons = { bandit = \"sent to alias 1\", \"\" = [\n"
      "  \"no source actor\",\n  \"quest not running: state word 0x00000010\",\n"
      "  \"quest not running: state word 16\",\n] }\n";
  // Both reads below fill this same scenario, so the lists compared at the end must hold nothing
  // left over from the refused read.
  sim::game::Scenario scenario;
  std::string error;
  // The same state word twice, once in hex: refused as named twice.
  ASSERT_FALSE(sim::game::ReadScenarioText("input.toml", text, scenario, error));
  EXPECT_THAT(error, HasSubstr("input.toml:9:3: error: expect.reasons.\"\": a reason named twice"));
  // The same file without the decimal spelling, so the list has two different reasons and is
  // accepted.
  const std::string once =
      kBandit + kStart +
      "[expect]\nreasons = { bandit = \"sent to alias 1\", \"\" = [\n"
      "  \"no source actor\",\n  \"quest not running: state word 0x00000010\",\n] }\n";
  ASSERT_TRUE(sim::game::ReadScenarioText("input.toml", once, scenario, error)) << error;
  const auto& reasons = scenario.expect.reasons;
  EXPECT_EQ(reasons.at("bandit"), (std::vector<Verdict>{{Reason::Sent, 1}}));
  // The second member of a verdict is the number that belongs to its reason: the alias for a sent
  // event, the state word for a quest that is not running, and 0 for a reason without one. The
  // order is that of the list in the file.
  EXPECT_EQ(reasons.at(""),
            (std::vector<Verdict>{{Reason::NoSourceActor, 0}, {Reason::QuestStateWord, 0x10}}));
}

TEST(ReadScenario, ReadsAFileAtEachBound) {
  // Several limits are met exactly and at once: 1000 files in the load order, 1000 names in one
  // step, 1000000 events, and 1 + 9999 = 10000 steps. One more of any of these is refused by the
  // rows above or below. The list of names does not multiply the events, or 1000 names with times
  // = 1000000 would be far over the bound.
  const std::string text =
      kBandit + "[world]\nload-order = [" + Repeated("\"File.esp\"", 1000, ", ") + "]\n" +
      "[[step]]\ndo = \"combat\"\nactor = [" + Repeated("\"bandit\"", 1000, ",") +
      "]\ntimes = 1000000\n" + Repeated(kStart, 9999);
  sim::game::Scenario scenario;
  std::string error;
  ASSERT_TRUE(sim::game::ReadScenarioText("input.toml", text, scenario, error)) << error;
  EXPECT_EQ(scenario.steps.size(), 10000u);
  EXPECT_EQ(scenario.steps[0].actors.size(), 1000u);
  EXPECT_EQ(scenario.world.loadOrder.size(), 1000u);
  // The line kept for an actor or a step is the one below its header, where the name or the "do"
  // stands. A message that refers back to a step, such as the one about a step after unload, gives
  // this line.
  EXPECT_EQ(scenario.world.actors[0].line, 2u);
  EXPECT_EQ(scenario.steps[0].line, 6u);
  EXPECT_EQ(scenario.steps[1].line, 10u);
  EXPECT_EQ(scenario.steps.back().line, 6u + 4u + 2u * 9998u);
}

// One accepted spelling of a form: the whole file that holds it, and the form the reader must make
// of it.
struct ReadForm {
  const char* name;
  std::string text;
  sim::game::FormName form;  // the race keyword of the first actor
};

// GoogleTest prints a parameter with its stream operator when there is one. Without it, a failure
// would show the raw bytes of the row instead of its name.
std::ostream& operator<<(std::ostream& out, const ReadForm& c) { return out << c.name; }

// The accepted side of the FormId rows above. Those show which spellings are refused; these show
// that the rest give the right file and local id.
class FormOfTheFile : public ::testing::TestWithParam<ReadForm> {};

TEST_P(FormOfTheFile, IsReadAsWritten) {
  const ReadForm& c = GetParam();
  sim::game::Scenario scenario;
  std::string error;
  ASSERT_TRUE(sim::game::ReadScenarioText("input.toml", c.text, scenario, error)) << error;
  ASSERT_EQ(scenario.world.actors.size(), 1u);
  // A race's keywords are optional, and this stops the test before the lines below read through an
  // empty value. The size is checked next for the same reason: front() on an empty list is
  // undefined.
  ASSERT_TRUE(scenario.world.actors[0].raceKeywords);
  ASSERT_EQ(scenario.world.actors[0].raceKeywords->size(), 1u);
  const sim::game::FormName& form = scenario.world.actors[0].raceKeywords->front();
  EXPECT_EQ(form.kind, c.form.kind);
  // The file's name is compared with its case, because it is kept as the scenario writes it:
  // "sKyRiM.EsM" stays so although the load order says "Skyrim.esm". The short name "keyword"
  // gives the built-in spelling instead, whatever the load order uses.
  EXPECT_EQ(form.file, c.form.file);
  EXPECT_EQ(form.localId, c.form.localId);
}

using Kind = sim::game::FormName::Kind;
// `name` with its ASCII letters in upper case ('U') or in lower case ('l').
std::string InCase(std::string name, char by) {
  // Changes ASCII letters alone, so digits and the dot of a file name stay as they are. Both tests
  // run on each letter, but one call has a single direction: with 'U' the first turns 'a' into
  // 'A', and the second cannot turn it back because it asks for 'l'.
  for (char& c : name) {
    if (c >= 'a' && c <= 'z' && by == 'U') c = static_cast<char>(c - 'a' + 'A');
    if (c >= 'A' && c <= 'Z' && by == 'l') c = static_cast<char>(c - 'A' + 'a');
  }
  return name;
}
// The game finds a file whatever the case of its letters.
const std::string kLoadOrderInCapitals = "[world]\nload-order = [\"" +
                                         InCase(kBaseGameFileName, 'U') + "\", \"" +
                                         InCase(kPluginFileName, 'l') + "\"]\n[quest]\n";

// A local id is 0x with a small x and one to six hex digits in either case, from 1 up to 0xFFFFFF.
// A leading zero is fine within six digits, so 0x035D59 and 0x35d59 are the same id, while
// 0x0035D59 with seven is refused above. The row with the load order in other cases needs both
// files to be found, for the keyword, the marker and the quest. A file listed twice in the same
// spelling is accepted; two spellings of one name are refused.
INSTANTIATE_TEST_SUITE_P(
    ReadScenario, FormOfTheFile,
    ::testing::Values(
        ReadForm{"SixDigits",
                 RaceKeyword("Skyrim.esm:0x035D59"),
                 {Kind::OfFile, "Skyrim.esm", 0x035D59}},
        ReadForm{"LowerCaseDigits",
                 RaceKeyword("Skyrim.esm:0x35d59"),
                 {Kind::OfFile, "Skyrim.esm", 0x035D59}},
        ReadForm{"OneDigit", RaceKeyword("Skyrim.esm:0x1"), {Kind::OfFile, "Skyrim.esm", 1}},
        ReadForm{
            "Largest", RaceKeyword("Skyrim.esm:0xFFFFFF"), {Kind::OfFile, "Skyrim.esm", 0xFFFFFF}},
        ReadForm{
            "FileInOtherCase", RaceKeyword("sKyRiM.EsM:0x12"), {Kind::OfFile, "sKyRiM.EsM", 0x12}},
        ReadForm{"KeywordOfALoadOrderInCapitals",
                 kLoadOrderInCapitals +
                     "[[actor]]\nname = \"a\"\nrace-keywords = [\"keyword\"]\nadded-forms = "
                     "[\"marker\"]\n" +
                     kStart,
                 {Kind::OfFile, kBaseGameFileName, kKeywordLocalId}},
        ReadForm{"SameFileTwice",
                 "[world]\nload-order = [\"Skyrim.esm\", \"Skyrim.esm\"]\n[[actor]]\nname = "
                 "\"a\"\nrace-keywords = [\"Skyrim.esm:0x12\"]\n" +
                     kStart,
                 {Kind::OfFile, "Skyrim.esm", 0x12}}),
    [](const ::testing::TestParamInfo<ReadForm>& info) { return std::string(info.param.name); });

TEST(ReadScenario, TakesTheEditorFlagAsABooleanOrAWord) {
  // The word 2 must come through as 2: the flag is kept as a number and not folded into true or
  // false. The first element names std::pair, and the bare braces after it take their type from
  // it.
  for (const auto& [written, flag] : {std::pair{"true", 1u}, {"false", 0u}, {"2", 2u}}) {
    sim::game::Scenario scenario;
    std::string error;
    const std::string text = "[extender]\neditor = " + std::string(written) + "\n" + kStart;
    ASSERT_TRUE(sim::game::ReadScenarioText("input.toml", text, scenario, error)) << error;
    EXPECT_EQ(scenario.extender.isEditor, flag) << written;
  }
}

// The mod's names stand for the values built into the DLL inside any string; a "$" that starts
// no name is kept.
TEST(ReadScenario, ModNamesStandForTheBuiltInValues) {
  // The names are tried alone in a string, in the middle of one, and on either side of the colon
  // in a form. "$5" starts with the same sign but matches no name, so it must survive, in the same
  // string in which "$quest-id" is replaced.
  const std::string text =
      "about = \"$quest-id for $5\"\n"
      "[world]\nload-order = [\"$base-file\", \"Update.esm\", \"$plugin-file\"]\n"
      "[[actor]]\nname = \"bandit\"\n"
      "race-keywords = [\"keyword\", \"Update.esm:$keyword-id\"]\n"
      "added-forms = [\"$plugin-file:$marker-id\"]\n"
      "[expect]\nlog = [\"warning: $plugin-file is not active.\"]\n" +
      kStart;
  sim::game::Scenario scenario;
  std::string error;
  ASSERT_TRUE(sim::game::ReadScenarioText("input.toml", text, scenario, error)) << error;
  using sim::game::FormName;
  // The bare "keyword" means the keyword's id in the base game's file. With a file written before
  // it, the same id belongs to that file, so the two forms differ in the file alone.
  const FormName ofBase{FormName::Kind::OfFile, kBaseGameFileName, kKeywordLocalId};
  const FormName ofUpdate{FormName::Kind::OfFile, "Update.esm", kKeywordLocalId};
  const FormName marker{FormName::Kind::OfFile, kPluginFileName, kMarkerLocalId};
  char questId[16];
  // An id is put into text as 0x and at least six capital hex digits, the spelling a form accepts,
  // so "$plugin-file:$marker-id" can be read as a form after the names are replaced. Even eight
  // digits, with the 0x and the closing NUL, take 11 of the 16 bytes.
  std::snprintf(questId, sizeof questId, "0x%06X", static_cast<unsigned>(kControllerQuestLocalId));
  EXPECT_EQ(scenario.about, std::string(questId) + " for $5");
  EXPECT_THAT(scenario.world.loadOrder,
              ::testing::ElementsAre(kBaseGameFileName, "Update.esm", kPluginFileName));
  ASSERT_EQ(scenario.world.actors.size(), 1u);
  EXPECT_THAT(*scenario.world.actors[0].raceKeywords, ::testing::ElementsAre(ofBase, ofUpdate));
  EXPECT_THAT(scenario.world.actors[0].addedForms, ::testing::ElementsAre(marker));
  // Replacing works within the expected log lines as well, so a scenario can check a message
  // without spelling out the file's name.
  EXPECT_THAT(*scenario.expect.log, ::testing::ElementsAre(std::string("warning: ") +
                                                           kPluginFileName + " is not active."));
}

// A corrupt combat record, asked for by name; anything else is refused at its line.
const std::string kCorruptCombat = kBandit + "[[step]]\ndo = \"combat\"\n";
// After the steps: a controller quest of one alias.
const std::string kQuestTable = "[world]\nload-order = [\"$plugin-file\"]\n[quest]\n";

INSTANTIATE_TEST_SUITE_P(
    ReadCorruptRecord, RefusedFile,
    ::testing::Values(
        Refused{"UnknownName", kCorruptCombat + "corrupt = \"actor\"\n",
                "input.toml:5:", "unknown corrupt record \"actor\""},
        Refused{"NotAString", kCorruptCombat + "corrupt = 1\n",
                "input.toml:5:", "must be a string"},
        Refused{"SourceActorWithAnActor",
                kCorruptCombat + "corrupt = \"source-actor\"\nactor = \"bandit\"\n",
                "input.toml:6:", "takes the place of step.actor"},
        Refused{"AddedFormsOfNoActor", kCorruptCombat + "corrupt = \"added-forms\"\n",
                "input.toml:5:", "need one step.actor"},
        Refused{"AddedFormsOfTwoActors",
                kCorruptCombat + "actor = [\"bandit\", \"bandit\"]\ncorrupt = \"added-forms\"\n",
                "input.toml:6:", "need one step.actor"},
        Refused{"AliasOfNoActor", kCorruptCombat + "corrupt = \"alias\"\n" + kQuestTable,
                "input.toml:5:", "needs one step.actor"},
        Refused{"AliasWithoutQuest", kCorruptCombat + "actor = \"bandit\"\ncorrupt = \"alias\"\n",
                "input.toml:6:", "needs a controller quest with an alias"},
        Refused{"AliasOfQuestWithoutAliases",
                kCorruptCombat + "actor = \"bandit\"\ncorrupt = \"alias\"\n" + kQuestTable +
                    "aliases = 0\n",
                "input.toml:6:", "needs a controller quest with an alias"},
        Refused{"Times", kCorruptCombat + "corrupt = \"source-actor\"\ntimes = 2\n",
                "input.toml:6:", "sent once"},
        Refused{"Threads",
                kCorruptCombat + "actor = \"bandit\"\ncorrupt = \"added-forms\"\nthreads = 2\n",
                "input.toml:7:", "sent once"}),
    [](const ::testing::TestParamInfo<Refused>& info) { return std::string(info.param.name); });

TEST(ReadScenario, ReadsCorruptRecords) {
  sim::game::Scenario scenario;
  std::string error;
  // The later steps use the shared text without its actor table, cut off by length, because a
  // second actor of the same name would be refused. The quest table is there for the third step: a
  // corrupt alias needs a quest that has one. The first step names no actor, as its corrupt record
  // takes that place.
  ASSERT_TRUE(sim::game::ReadScenarioText(
      "input.toml",
      kCorruptCombat + "corrupt = \"source-actor\"\n" + kCorruptCombat.substr(kBandit.size()) +
          "actor = \"bandit\"\ncorrupt = \"added-forms\"\n" +
          kCorruptCombat.substr(kBandit.size()) + "actor = \"bandit\"\ncorrupt = \"alias\"\n" +
          kQuestTable,
      scenario, error))
      << error;
  ASSERT_EQ(scenario.steps.size(), 3u);
  EXPECT_EQ(scenario.steps[0].corrupt, sim::game::CorruptRecord::SourceActor);
  EXPECT_EQ(scenario.steps[1].corrupt, sim::game::CorruptRecord::AddedForms);
  EXPECT_EQ(scenario.steps[1].actors, std::vector<std::string>{"bandit"});
  EXPECT_EQ(scenario.steps[2].corrupt, sim::game::CorruptRecord::Alias);
  EXPECT_EQ(scenario.steps[2].actors, std::vector<std::string>{"bandit"});
}

// The reader reads strings, comments and brackets as TOML does, so nothing hides from its bounds
// behind a string it reads otherwise: a multi-line string may end in one or two quotes before its
// closing three.
const std::string kLog = kStart + "[expect]\nlog = [";

INSTANTIATE_TEST_SUITE_P(
    TextCheck, RefusedFile,
    ::testing::Values(
        Refused{"ArraysAfterFourQuotes", kLog + "\"\"\"x\"\"\"\", " + std::string(4000, '[') + "\n",
                "input.toml:4:", "nested deeper than 16"},
        Refused{"ArraysAfterFiveQuotes",
                kLog + "\"\"\"x\"\"\"\"\", " + std::string(4000, '[') + "\n",
                "input.toml:4:", "nested deeper than 16"},
        Refused{"ArraysAfterFourLiteralQuotes", kLog + "'''x'''', " + std::string(4000, '[') + "\n",
                "input.toml:4:", "nested deeper than 16"},
        Refused{"InlineTablesAfterFourQuotes",
                kLog + "\"\"\"x\"\"\"\", " + Repeated("{a=", 2000) + "\n",
                "input.toml:4:", "nested deeper than 16"},
        Refused{"DottedKeyAfterFourQuotes",
                kLog + "\"\"\"x\"\"\"\", {" + Repeated("k", 20000, ".") + " = 1}]\n",
                "input.toml:4:", "more than 16 parts"},
        Refused{"ItemsAfterFourQuotes", kLog + "\"\"\"x\"\"\"\", " + Repeated("\"a\",", 60000),
                "input.toml:4:7:", "more than 1000 items"},
        Refused{"ItemsWithATrailingComma", kLog + Repeated("\"a\",", 1001) + "]\n",
                "input.toml:4:7:", "more than 1000 items"},
        Refused{"ItemsOnLinesOfTheirOwn", kLog + "\n" + Repeated("  \"a\", # one\n", 1001) + "]\n",
                "input.toml:4:7:", "more than 1000 items"},
        Refused{"InlineTableItems", "a = {" + Numbered("k", 1001, " = 1, ") + " = 1}\n",
                "input.toml:1:5:", "more than 1000 items"},
        Refused{"ArraysAcrossLines", "a = [\n" + Repeated("[ # a comment ]]]\n", 17) + "\n",
                "input.toml:17:", "nested deeper than 16"},
        Refused{"SixQuotes", "about = \"\"\"x\"\"\"\"\"\"\n",
                "input.toml:1:13:", "more than five quotes"},
        Refused{"MultiLineStringUnended", kStart + "about = '''\nx''\n",
                "input.toml:3:9:", "does not end"},
        Refused{"StringUnendedOnItsLine", "about = \"x\ny\"\n",
                "input.toml:1:9:", "does not end on its line"},
        Refused{"UnknownEscape", "about = \"a\\qb\"\n", "input.toml:1:11:", "escape \\q"},
        Refused{"EscapeOfASurrogate", "about = \"\\uD800\"\n",
                "input.toml:1:10:", "U+D800, which is no character"},
        Refused{"BackslashBeforeBlanks", "about = \"\"\"a\\  b\"\"\"\n",
                "input.toml:1:13:", "not a line end"},
        Refused{"NulInAComment", kStart + std::string("# a\0b\n", 6),
                "input.toml:3:4:", "a control character (U+0000) in a comment"},
        Refused{"ControlInAString", "about = 'a\x1b[2Jb'\n",
                "input.toml:1:11:", "a control character (U+001B) in a string"},
        Refused{"CarriageReturnAlone", "about = 'a'\rx = 1\n",
                "input.toml:1:12:", "a carriage return without a line feed"},
        Refused{"ColumnInCharacters", "about = '\xc3\xa9' x\n",
                "input.toml:1:13:", "more after a value"},
        Refused{"LineBreakInAnInlineTable", "a = {b = 1,\nc = 2}\n",
                "input.toml:1:12:", "an inline table must be written on one line"},
        Refused{"TrailingCommaInAnInlineTable", "a = {b = 1, }\n",
                "input.toml:1:13:", "cannot end with a comma"},
        Refused{"BareWordAsValue", "about = yes\n", "input.toml:1:9:", "\"yes\" is no value"},
        Refused{"TableNameUnclosed", "[step\n", "input.toml:1:6:", "must end with ]"},
        Refused{"ValueAfterAValue", "a = 1 b = 2\n", "input.toml:1:7:", "more after a value"}),
    [](const ::testing::TestParamInfo<Refused>& info) { return std::string(info.param.name); });

// Valid TOML at each bound and in each form of string, comment and bracket: it is read.
struct ValidText {
  const char* name;
  // Checked as TOML text alone, so its keys need not be ones that a scenario knows.
  std::string text;
};

// Names the row in a failure instead of printing its bytes, which for some rows would be thousands
// of characters of text.
std::ostream& operator<<(std::ostream& out, const ValidText& c) { return out << c.name; }

// The counterpart of the TextCheck rows above. Together they fix each bound from both sides, so a
// limit that is off by one fails in one set or the other: 16 levels pass here and 17 are refused
// there.
class ValidTextAtABound : public ::testing::TestWithParam<ValidText> {};

TEST_P(ValidTextAtABound, IsRead) {
  const std::string& text = GetParam().text;
  // Calls the text check directly and not the whole reader, which would refuse keys such as "a" as
  // unknown before it showed anything about the bounds.
  const sim::game::toml_read::TextFault fault = sim::game::toml_read::FindTextFault(text);
  EXPECT_EQ(fault.line, 0u) << fault.line << ":" << fault.column << ": " << fault.what;
}

// Arrays and inline tables share one depth: 15 tables around one array make 16 levels. Items are
// counted for each bracket by itself, so an outer array of 999 + 1 items may hold an inner one of
// 1000. Key parts are counted for each key too: a table name, a key in it and a key in its inline
// table may have 16 each. A comma at the end adds no item, and neither do blank lines or comments
// between items. The last comment has no line end, because the end of the file ends it as well.
INSTANTIATE_TEST_SUITE_P(
    TextCheck, ValidTextAtABound,
    ::testing::Values(
        ValidText{"ArraysOf16Levels", "a = " + std::string(16, '[') + std::string(16, ']') + "\n"},
        ValidText{"InlineTablesOf16Levels",
                  "a = " + Repeated("{b=", 15) + "[1]" + std::string(15, '}') + "\n"},
        ValidText{"KeysOf16Parts", "[" + Repeated("t", 16, ".") + "]\n" + Repeated("k", 16, " . ") +
                                       " = {" + Repeated("i", 16, ".") + " = 1}\n"},
        ValidText{"ItemsOf1000WithATrailingComma", "a = [" + Repeated("1,", 1000) + "]\n"},
        ValidText{"NestedArraysCountTheirOwnItems", "a = [" + Repeated("[1, 2]", 999, ",") + ", [" +
                                                        Repeated("1", 1000, ",") + "]]\n"},
        ValidText{"InlineTableOf1000Items", "a = {" + Numbered("k", 1000, " = 1, ") + " = 1}\n"},
        ValidText{"EmptyArrays", "a = [[], [ ], [\n], [ # a comment\n],]\nb = {}\n"},
        ValidText{"ArraysAcrossLinesWithComments",
                  "a = [ # first\n  1, # one\n\n  2 # two\n  , 3\n  ,\n]\n"},
        ValidText{"StringsOfEveryForm",
                  "a = \"\\b\\t\\n\\f\\r\\\"\\\\\\u00E9\\U0001F600\ttab\"\n"
                  "b = 'C:\\no\\escape \"'\n"
                  "c = \"\"\"x\"\"\"\"\nd = \"\"\"x\"\"\"\"\"\ne = '''x''''\nf = '''x'''''\n"
                  "g = \"\"\"\nline \\\n   ends \\  \n\n  taken \"\" \\\"\"\" \"\"\"\n"
                  "h = '''\n\\n '' kept\n'''\ni = \"\"\"\"\"\"\nj = ''''''\nk = \"\"\nl = ''\n"
                  "\"quoted key\".'literal key'.bare-key = 1\n"},
        ValidText{"CommentsWithTabsAndUnicode", "# \tcaf\xc3\xa9 \xe2\x9c\x93\na = 1 #\t\n#"},
        ValidText{"LineEndsOfCrLf", "a = [\r\n  1,\r\n]\r\nb = \"\"\"x\r\ny\\\r\n z\"\"\"\r\n"},
        ValidText{"NumbersDatesAndTimes",
                  "a = [+1, -0, 1_000, 0xDEAD_beef, 0o755, 0b101, 1.5, -2e-2, 6.6E+3, 1_0.0_1, "
                  "inf, -nan, true, false]\n"
                  "b = [1979-05-27T07:32:00Z, 1979-05-27 07:32:00.5-07:00, 1979-05-27t07:32:00, "
                  "2000-02-29, 07:32:00.999]\n"}),
    [](const ::testing::TestParamInfo<ValidText>& info) { return std::string(info.param.name); });

TEST(ReadScenario, ReadsAListOf1000ItemsEndingInAComma) {
  sim::game::Scenario scenario;
  std::string error;
  // The same list through the whole reader, one item short of the refused row with 1001. If the
  // comma at the end counted as an item, this file would be refused.
  ASSERT_TRUE(sim::game::ReadScenarioText("input.toml", kLog + Repeated("\"a\",", 1000) + "]\n",
                                          scenario, error))
      << error;
  // The expected log is optional, so it must be there before its size is read.
  ASSERT_TRUE(scenario.expect.log.has_value());
  EXPECT_EQ(scenario.expect.log->size(), 1000u);
}

TEST(ReadScenario, ReadsAMultiLineStringEndingInQuotes) {
  // Each row pairs a string as the file writes it with the text it must give. Up to two quotes
  // before the closing three belong to the text, so five quotes after x leave x and two quotes. In
  // the last row the backslash at the line's end removes the line break and the blanks that start
  // the next line, but not the blank before it: "a " and "b" join as "a b".
  const struct {
    std::string text, about;
  } cases[] = {{"about = \"\"\"x\"\"\"\"", "x\""},
               {"about = \"\"\"x\"\"\"\"\"", "x\"\""},
               {"about = '''x''''", "x'"},
               {"about = '''x'''''", "x''"},
               {"about = \"\"\"a \\\n  b\"\"\"", "a b"}};
  for (const auto& c : cases) {
    sim::game::Scenario scenario;
    std::string error;
    // The key stands before kStart because a key at the top level must come before the first
    // table; after it, "about" would be read as a key of the step. The step itself is needed,
    // since a file without steps is refused.
    ASSERT_TRUE(sim::game::ReadScenarioText("input.toml", c.text + "\n" + kStart, scenario, error))
        << error;
    EXPECT_EQ(scenario.about, c.about) << c.text;
  }
}

}  // namespace
