// Text from a scenario file as the fake game prints it: what would not show as itself is escaped
// as TOML writes it, so that no name can act on a terminal, hide, or pass for another.
#include <gtest/gtest.h>

#include <string>

#include "sim/text/ShownText.h"

namespace {

using sim::game::Shown;
using sim::game::ShownAsWritten;

// text holds raw bytes and shown the exact output expected for them. name becomes the suffix of
// the test's name, so it must be unique in the list and made of letters and digits.
struct Case {
  const char* name;
  std::string text;
  std::string shown;
};

// Lets a failing case print its name; gtest would otherwise dump the bytes of the struct.
std::ostream& operator<<(std::ostream& out, const Case& c) { return out << c.name; }

class ShownText : public ::testing::TestWithParam<Case> {};

TEST_P(ShownText, EscapesWhatWouldNotShowAsItself) {
  EXPECT_EQ(Shown(GetParam().text), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(
    Names, ShownText,
    ::testing::Values(
        Case{"Plain", "bandit 2", "bandit 2"}, Case{"Nul", std::string("a\0b", 3), "a\\u0000b"},
        Case{"TerminalEscape", "\x1b[2J", "\\u001B[2J"},
        Case{"ShortEscapes", "\b\t\n\f\r", "\\b\\t\\n\\f\\r"}, Case{"Delete", "\x7f", "\\u007F"},
        Case{"QuoteAndBackslash", "a\"b\\c", "a\\\"b\\\\c"},
        Case{"C1Control", "\xc2\x85", "\\u0085"},
        Case{"ZeroWidthSpace",
             "ban\xe2\x80\x8b"
             "dit",
             "ban\\u200Bdit"},
        Case{"RightToLeftOverride", "\xe2\x80\xae", "\\u202E"},
        Case{"ByteOrderMark", "\xef\xbb\xbf", "\\uFEFF"}, Case{"SoftHyphen", "\xc2\xad", "\\u00AD"},
        Case{"LineSeparator", "\xe2\x80\xa8", "\\u2028"},
        Case{"VariationSelector", "\xef\xb8\x8f", "\\uFE0F"},
        Case{"HangulFiller", "\xe3\x85\xa4", "\\u3164"},
        Case{"NonCharacter", "\xef\xbf\xbe", "\\uFFFE"},
        Case{"NonCharacterPastTheFirstPlane", "\xf4\x8f\xbf\xbf", "\\U0010FFFF"},
        Case{"TagCharacter", "\xf3\xa0\x80\x81", "\\U000E0001"},
        Case{"AccentsAndOtherScripts", "caf\xc3\xa9 \xe6\x97\xa5\xe6\x9c\xac \xf0\x9f\x98\x80",
             "caf\xc3\xa9 \xe6\x97\xa5\xe6\x9c\xac \xf0\x9f\x98\x80"},
        Case{"NotUtf8", "a\xff\xc3", "a\\xFF\\xC3"},
        Case{"Surrogate", "\xed\xa0\x80", "\\xED\\xA0\\x80"}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST(ShownText, TwoNamesThatDifferAfterANulShowApart) {
  EXPECT_NE(Shown(std::string("a\0b", 3)), Shown(std::string("a\0c", 3)));
}

// The limit counts the text kept, not the three dots: limit 4 gives "abcd...", seven characters in
// all.
TEST(ShownText, IsCutBeforeAWholeEscapeOrCharacter) {
  EXPECT_EQ(Shown("abcdef", 4), "abcd...");
  // The escape for NUL takes six characters and 3 + 6 is past 5, so none of it is written.
  EXPECT_EQ(Shown(std::string("abc\0", 4), 5), "abc...");
  // The last character is two bytes long; cutting at 3 would leave half of it.
  EXPECT_EQ(Shown("ab\xc3\xa9", 3), "ab...");
  EXPECT_EQ(Shown("abc", 3), "abc");
}

// A line quoted from the file already carries its own TOML escapes, so doubling its backslashes
// would show something the file does not say. Control characters are still escaped.
TEST(ShownText, KeepsQuotesAndBackslashesOfALineAsWritten) {
  EXPECT_EQ(ShownAsWritten("name = \"C:\\\\x\"\t# \x1b"), "name = \"C:\\\\x\"\\t# \\u001B");
}

}  // namespace
