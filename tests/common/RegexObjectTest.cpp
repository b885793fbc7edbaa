/*
 * Exercises RegexObject: Search with its case, multiline, global and quote-marker flags, then
 * MatchCount and SubMatchText to read the result. SubMatchText takes a match number counted from 1
 * and then a group number, and returns an empty string for anything absent. A table of rows covers
 * a charset-sniffing pattern and flag combinations, and separate tests cover global versus single
 * search, clearing after failure and the text-size limit.
 */
#include "common/RegexObject.h"

#include <gtest/gtest.h>

#include <string>

namespace tavrin {
namespace {

// The lazy .+? takes the first charset= after <meta, [^\w]? lets one quote sit before the value,
// and the group stops at any character outside word characters and hyphen, so "gb2312" ends before
// its closing quote.
constexpr const char* kCharsetPattern = "<meta.+?charset=[^\\w]?([-\\w]+)";

// The test always passes true as the fifth Search argument, so rows vary only case sensitivity,
// multiline and the quote marker.
struct SearchRow {
    const char* name;
    std::string pattern;
    std::string text;
    bool caseSensitive;
    bool multiline;
    bool quoteMarker;
    bool searched;        // what Search returns
    std::string group11;  // SubMatchText(1, 1) afterwards
};

class RegexSearch : public testing::TestWithParam<SearchRow> {};

TEST_P(RegexSearch, FindsFirstGroupOfFirstMatch) {
    const SearchRow& row = GetParam();
    RegexObject regex;
    EXPECT_EQ(regex.Search(row.pattern, row.text, row.caseSensitive, row.multiline, true,
                           row.quoteMarker),
              row.searched);
    // A true result with an empty group, as in NoMetaTag, means the search ran but found no match.
    EXPECT_EQ(regex.SubMatchText(1, 1), row.group11);
}

// Only InvalidPattern and TextOverTheLimit expect false; a text one byte over kMaxTextBytes is
// refused. With quoteMarker on, #引号 matches the quotes around gbk; with it off it stays literal
// and nothing matches.
INSTANTIATE_TEST_SUITE_P(
    Rows, RegexSearch,
    testing::Values(
        SearchRow{"UpperCaseMetaCharset", kCharsetPattern, "<META CHARSET=UTF-8>", false, true,
                  false, true, "UTF-8"},
        SearchRow{"ContentAttribute", kCharsetPattern,
                  "<html><meta http-equiv=\"Content-Type\" content=\"text/html; charset=gb2312\">",
                  false, true, false, true, "gb2312"},
        SearchRow{"QuotedCharset", kCharsetPattern, "<meta charset=\"big5\">", false, true, false,
                  true, "big5"},
        SearchRow{"NoMetaTag", kCharsetPattern, "{\"charset\":\"utf-8\"}", false, true, false, true,
                  ""},
        SearchRow{"CaseSensitiveMisses", kCharsetPattern, "<META CHARSET=UTF-8>", true, true, false,
                  true, ""},
        SearchRow{"QuoteMarkerInPattern", "charset=#引号(\\w+)#引号", "<meta charset=\"gbk\">",
                  false, true, true, true, "gbk"},
        SearchRow{"QuoteMarkerOffStaysLiteral", "charset=#引号(\\w+)#引号",
                  "<meta charset=\"gbk\">", false, true, false, true, ""},
        SearchRow{"MultilineAnchorsAtLineStart", "^b(\\w)", "a\nbc", false, true, false, true, "c"},
        SearchRow{"SingleLineAnchorsAtTextStart", "^b(\\w)", "a\nbc", false, false, false, true,
                  ""},
        SearchRow{"InvalidPattern", "([a-", "anything", false, true, false, false, ""},
        SearchRow{"TextOverTheLimit", "(a)", std::string(RegexObject::kMaxTextBytes + 1, 'a'),
                  false, true, false, false, ""}),
    [](const testing::TestParamInfo<SearchRow>& info) { return std::string(info.param.name); });

TEST(RegexObject, GlobalFindsEveryMatchAndSingleFindsOne) {
    RegexObject regex;
    // The default arguments search globally, as the count of three shows: "1x", "2" and "3x".
    ASSERT_TRUE(regex.Search("(\\d)(x)?", "1x 2 3x"));
    EXPECT_EQ(regex.MatchCount(), 3);
    EXPECT_EQ(regex.SubMatchText(2, 1), "2");
    EXPECT_EQ(regex.SubMatchText(3, 2), "x");
    // A group that took no part in its match, and indexes beyond matches or groups.
    EXPECT_EQ(regex.SubMatchText(2, 2), "");
    EXPECT_EQ(regex.SubMatchText(4, 1), "");
    EXPECT_EQ(regex.SubMatchText(1, 3), "");
    EXPECT_EQ(regex.SubMatchText(0, 1), "");

    // false as the fifth argument stops after the first match, so only "1" is kept.
    ASSERT_TRUE(regex.Search("(\\d)", "1x 2 3x", false, true, false));
    EXPECT_EQ(regex.MatchCount(), 1);
    EXPECT_EQ(regex.SubMatchText(1, 1), "1");
    EXPECT_EQ(regex.SubMatchText(2, 1), "");
}

TEST(RegexObject, FailedSearchForgetsEarlierMatches) {
    RegexObject regex;
    ASSERT_TRUE(regex.Search("(a)", "a"));
    ASSERT_EQ(regex.SubMatchText(1, 1), "a");
    // "(" does not compile, and the failure also clears the match from the earlier search.
    EXPECT_FALSE(regex.Search("(", "a"));
    EXPECT_EQ(regex.SubMatchText(1, 1), "");
}

TEST(RegexObject, LongestAcceptedTextWithLazyPatternCompletes) {
    // The worst input the limit lets through: a lazy pattern that never matches over a text of
    // the full size. It must end with a plain result, not exhaust the stack.
    std::string text = "<meta " + std::string(RegexObject::kMaxTextBytes - 6, 'a');
    RegexObject regex;
    EXPECT_TRUE(regex.Search(kCharsetPattern, text));
    EXPECT_EQ(regex.MatchCount(), 0);
}

}  // namespace
}  // namespace tavrin
