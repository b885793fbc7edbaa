/*
 * Table tests pin down how SplitCommandLine turns one command-line text into arguments, following
 * the C runtime's rules for blanks, quotes and backslashes, and how QuoteArgument and QuoteAlways
 * produce text that splits back into exactly the original value. Each quoting row is checked
 * twice, once for the exact quoted text and once for the round trip. A seeded random test then
 * checks the round trip for many values placed between two neighbours.
 */
#include "launch/SplitCommandLine.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace tavrin {
namespace {

// name becomes the gtest case suffix, so it must be unique and made only of letters, digits and
// underscores.
struct SplitCase {
    const char* name;
    std::string text;
    std::vector<std::string> expected;
};

class SplitCommandLineCases : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitCommandLineCases, GivesTheArgumentsTheCRuntimeGives) {
    EXPECT_EQ(SplitCommandLine(GetParam().text), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, SplitCommandLineCases,
    ::testing::Values(
        SplitCase{"Empty", "", {}}, SplitCase{"OnlyBlanks", "  \t  ", {}},
        SplitCase{"RunsOfSpacesAndTabs", "  a   b\t\tc  ", {"a", "b", "c"}},
        SplitCase{"QuotedPathsJoinedByListSeparator",
                  R"(-cp "D:\MC\lib\a.jar";"D:\MC\v\1.jar" Main)",
                  {"-cp", R"(D:\MC\lib\a.jar;D:\MC\v\1.jar)", "Main"}},
        SplitCase{"QuotedTitle",
                  R"(--version "Mirelt - Module Launcher" --userType mojang)",
                  {"--version", "Mirelt - Module Launcher", "--userType", "mojang"}},
        SplitCase{"QuoteInsideWord",
                  R"(-Djava.library.path="D:\MC\$natives" -cp)",
                  {R"(-Djava.library.path=D:\MC\$natives)", "-cp"}},
        SplitCase{"BackslashesNotBeforeQuoteAreLiteral", R"(a\\\b c\)", {R"(a\\\b)", R"(c\)"}},
        SplitCase{"OneBackslashBeforeQuoteGivesQuote", R"(a\"b)", {R"(a"b)"}},
        SplitCase{"TwoBackslashesBeforeQuoteGiveOneAndToggle", R"("a\\" b)", {R"(a\)", "b"}},
        SplitCase{"ThreeBackslashesBeforeQuoteGiveOneAndQuote", R"(a\\\"b)", {R"(a\"b)"}},
        SplitCase{
            "FourBackslashesBeforeQuoteGiveTwoAndToggle", R"("a b\\\\" c)", {R"(a b\\)", "c"}},
        SplitCase{"EmptyQuotedValueIsAnArgument", R"(a "" b)", {"a", "", "b"}},
        SplitCase{"EmptyQuotedValueAtEnd", R"(a "")", {"a", ""}},
        SplitCase{
            "DoubledQuoteInsideQuotesIsLiteralAndStaysQuoted", R"("a""b c" d)", {R"(a"b c)", "d"}},
        SplitCase{"TripleQuoteOutsideQuotes", R"(""" x)", {R"(" x)"}},
        SplitCase{"UnclosedQuoteRunsToTheEnd", R"(a "b c)", {"a", "b c"}},
        SplitCase{"NewlineIsNoSeparator", "a\nb c", {"a\nb", "c"}},
        SplitCase{"Utf8StaysWhole", "--username 玩家 x", {"--username", "玩家", "x"}}),
    [](const ::testing::TestParamInfo<SplitCase>& info) { return std::string(info.param.name); });

struct QuoteCase {
    const char* name;
    std::string value;
    std::string quoted;
};

class QuoteArgumentCases : public ::testing::TestWithParam<QuoteCase> {};

TEST_P(QuoteArgumentCases, QuotesOnlyWhenNeeded) {
    EXPECT_EQ(QuoteArgument(GetParam().value), GetParam().quoted);
    EXPECT_EQ(SplitCommandLine(GetParam().quoted), std::vector<std::string>{GetParam().value});
}

INSTANTIATE_TEST_SUITE_P(
    Table, QuoteArgumentCases,
    ::testing::Values(QuoteCase{"PlainName", "Steve", "Steve"},
                      QuoteCase{"BackslashesWithoutQuoteStayBare", R"(C:\a\b\)", R"(C:\a\b\)"},
                      QuoteCase{"Empty", "", R"("")"}, QuoteCase{"Space", "a b", R"("a b")"},
                      QuoteCase{"Tab", "a\tb", "\"a\tb\""},
                      QuoteCase{"Quote", R"(say "hi")", R"("say \"hi\"")"},
                      QuoteCase{"BackslashBeforeQuote", R"(a\"b)", R"("a\\\"b")"},
                      QuoteCase{"TrailingBackslashWhenQuoted", R"(a b\)", R"("a b\\")"},
                      QuoteCase{"JsonProperties", R"({"lang":["zh"]})",
                                R"("{\"lang\":[\"zh\"]}")"}),
    [](const ::testing::TestParamInfo<QuoteCase>& info) { return std::string(info.param.name); });

TEST(QuoteAlways, KeepsOrdinaryPathsInPlainQuotes) {
    EXPECT_EQ(QuoteAlways(R"(D:\MC\.minecraft\$natives)"), R"("D:\MC\.minecraft\$natives")");
    EXPECT_EQ(QuoteAlways("/tmp/game dir/x.jar"), R"("/tmp/game dir/x.jar")");
    // Only the backslash before the closing quote is doubled; the inner ones stay single, as they
    // stand before no quote.
    EXPECT_EQ(QuoteAlways(R"(D:\MC\)"), R"("D:\MC\\")");
    EXPECT_EQ(SplitCommandLine(QuoteAlways(R"(D:\MC\)")), std::vector<std::string>{R"(D:\MC\)"});
}

// Any byte string survives QuoteArgument and SplitCommandLine as exactly one argument, also
// between neighbours. The alphabet leans on the characters that matter to the rules.
TEST(QuoteArgumentProperty, RandomValuesRoundTripAsOneArgument) {
    // A fixed seed gives the same 4000 values on every run, so a failure repeats.
    std::mt19937 engine(20181231);
    const std::string special = "\\\"  \t\n\\\\\"ab";
    std::uniform_int_distribution<int> length(0, 24);
    // A draw of 0, one time in four, takes any byte including NUL; the other draws pick from
    // special.
    std::uniform_int_distribution<int> coin(0, 3);
    std::uniform_int_distribution<int> anyByte(0, 255);
    // The bounds are inclusive, hence size() - 1.
    std::uniform_int_distribution<std::size_t> pickSpecial(0, special.size() - 1);
    for (int round = 0; round < 4000; ++round) {
        std::string value;
        const int n = length(engine);
        for (int i = 0; i < n; ++i) {
            value += coin(engine) == 0 ? static_cast<char>(anyByte(engine))
                                       : special[pickSpecial(engine)];
        }
        // The neighbours x and y show that the quoted value neither merges into them nor spills
        // over them.
        const std::vector<std::string> expected{"x", value, "y"};
        ASSERT_EQ(SplitCommandLine("x " + QuoteArgument(value) + " y"), expected)
            << "value bytes: " << ::testing::PrintToString(value);
    }
}

}  // namespace
}  // namespace tavrin
