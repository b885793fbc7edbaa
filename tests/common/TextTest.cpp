/*
 * Pins the behaviour of the Text string helpers through worked input and output pairs: trimming,
 * cutting before or between markers, de-duplicating joins, replacing, splitting and ASCII case
 * checks. The cases include start positions out of range, case-insensitive flags and empty inputs.
 */
#include "common/Text.h"

#include <gtest/gtest.h>

namespace tavrin {
namespace {

struct TrimRow {
    const char* name;
    std::string input;
    std::string expected;
};

class TrimSpacesTest : public ::testing::TestWithParam<TrimRow> {};

// Only ASCII spaces and the three-byte sequence in the FullWidth rows are stripped, and only at
// the ends. Tabs, CR and LF stay, so " \r\nx\r\n " loses just its outer spaces.
TEST_P(TrimSpacesTest, RemovesOnlySpacesAndFullWidthSpaces) {
    EXPECT_EQ(TrimSpaces(GetParam().input), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, TrimSpacesTest,
                         ::testing::Values(TrimRow{"Empty", "", ""},
                                           TrimRow{"OnlySpaces", "   ", ""},
                                           TrimRow{"AsciiSpaces", "  a b  ", "a b"},
                                           TrimRow{"FullWidth",
                                                   "\xE3\x80\x80"
                                                   "启动 \xE3\x80\x80",
                                                   "启动"},
                                           TrimRow{"TabsStay", "\tx\t", "\tx\t"},
                                           TrimRow{"CrLfStay", " \r\nx\r\n ", "\r\nx\r\n"},
                                           TrimRow{"InnerFullWidthStays",
                                                   "a\xE3\x80\x80"
                                                   "b",
                                                   "a\xE3\x80\x80"
                                                   "b"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Search is case-sensitive unless the fourth argument is true. A start of 3 skips the first colon
// in "a:b:c", starts of 0 or below behave like the first position, and a start past the end gives
// "".
TEST(TextBeforeTest, FindsFromStartPositionAndHonoursCase) {
    EXPECT_EQ(TextBefore("Set-Cookie: a=1", ": "), "Set-Cookie");
    EXPECT_EQ(TextBefore("abc", "x"), "");
    EXPECT_EQ(TextBefore("a:b:c", ":", 3), "a:b");
    EXPECT_EQ(TextBefore("a:b", ":", 0), "a");
    EXPECT_EQ(TextBefore("a:b", ":", -5), "a");
    EXPECT_EQ(TextBefore("aXb", "x"), "");
    EXPECT_EQ(TextBefore("aXb", "x", 1, true), "a");
    EXPECT_EQ(TextBefore("ab", "b", 10), "");
}

// A missing open or close marker gives "". The start position 6 lands past the first #1# pair, so
// "2" is read, and a true fifth argument makes the marker search ignore case.
TEST(TextBetweenTest, ReadsBetweenMarkers) {
    EXPECT_EQ(TextBetween("JAVA_VERSION=\"1.8.0_191\"\n", "JAVA_VERSION=\"", "\""), "1.8.0_191");
    EXPECT_EQ(TextBetween("no markers", "<", ">"), "");
    EXPECT_EQ(TextBetween("<open only", "<", ">"), "");
    EXPECT_EQ(TextBetween("a=#1# b=#2#", "#", "#", 6), "2");
    EXPECT_EQ(TextBetween("OS_ARCH=\"amd64\"", "os_arch=\"", "\"", 1, true), "amd64");
    // The #引号 marker matches a double quote here, as the result "q" shows.
    EXPECT_EQ(TextBetween("x=\"q\"", "x=#引号", "#引号"), "q");
    // The close marker is searched after the open marker, not inside it.
    EXPECT_EQ(TextBetween("aXXb", "XX", "X"), "");
}

// Pieces split on the separator are rejoined with it, dropping any piece equal to an earlier one.
// The comparison is case-sensitive, so "A" and "a" both stay.
TEST(UniqueJoinTest, KeepsFirstOfEqualPieces) {
    EXPECT_EQ(UniqueJoin("--a x --a y x", " "), "--a x y");
    EXPECT_EQ(UniqueJoin("a=1; b=2; a=1", "; "), "a=1; b=2");
    EXPECT_EQ(UniqueJoin("A a", " "), "A a");
    EXPECT_EQ(UniqueJoin("", " "), "");
}

// true makes the search ignore case. "aa" becoming "aaaa" shows the scan resumes after each
// inserted copy, and an empty search text leaves the input unchanged.
TEST(ReplaceAllTest, ReplacedTextIsNotSearchedAgain) {
    EXPECT_EQ(ReplaceAll("${x}${X}", "${x}", "v", true), "vv");
    EXPECT_EQ(ReplaceAll("${x}${X}", "${x}", "v", false), "v${X}");
    EXPECT_EQ(ReplaceAll("aa", "a", "aa"), "aaaa");
    EXPECT_EQ(ReplaceAll("abc", "", "z"), "abc");
}

// Adjacent separators yield an empty piece, and empty input yields one empty piece rather than an
// empty vector.
TEST(SplitTextTest, KeepsEmptyPieces) {
    EXPECT_EQ(SplitText("a  b", " "), (std::vector<std::string>{"a", "", "b"}));
    EXPECT_EQ(SplitText("", ";"), (std::vector<std::string>{""}));
}

// Bytes outside ASCII pass through unchanged. StartsWith ignores case only when its third argument
// is true.
TEST(CaseHelpersTest, AsciiOnly) {
    EXPECT_EQ(ToLowerAscii("JAVAW.EXE 启动"), "javaw.exe 启动");
    EXPECT_EQ(ToUpperAscii("abc1"), "ABC1");
    EXPECT_TRUE(StartsWith("HTTPS://x", "https://", true));
    EXPECT_FALSE(StartsWith("HTTPS://x", "https://"));
    EXPECT_TRUE(EndsWith("a=deleted", "=deleted"));
    EXPECT_FALSE(EndsWith("d", "=deleted"));
}

}  // namespace
}  // namespace tavrin
