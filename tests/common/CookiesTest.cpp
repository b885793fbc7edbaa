/*
 * Tests the cookie helpers. MergeCookies joins a sent and a received cookie list into one,
 * CookieName takes an item's name, and CookiesFromHeaders collects Set-Cookie values from a raw
 * response head. The merge rows show that received items come first and sent items with new names
 * follow. Items valued deleted are dropped on either side, blanks are trimmed, and repeats are
 * kept once.
 */
#include "common/Cookies.h"

#include <gtest/gtest.h>

#include <string>

namespace tavrin {
namespace {

// One merge case: the sent and received cookie strings and the exact text expected back.
struct MergeRow {
    const char* name;
    std::string sent;
    std::string received;
    std::string merged;
};

class CookieMerge : public testing::TestWithParam<MergeRow> {};

TEST_P(CookieMerge, ReceivedWinsDeletedDropped) {
    EXPECT_EQ(MergeCookies(GetParam().sent, GetParam().received), GetParam().merged);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, CookieMerge,
    testing::Values(MergeRow{"ReceivedValueWinsAndDeletedIsDropped", "a=0; c=3", "a=1; b=deleted",
                             "a=1; c=3"},
                    MergeRow{"NothingReceivedKeepsSent", "a=0; c=3", "", "a=0; c=3"},
                    MergeRow{"BlanksAreRemoved", " a = 0 ;c=3 ", "d = 4", "d=4; a=0; c=3"},
                    MergeRow{"SentDeletedIsDroppedToo", "a=deleted; c=3", "b=2", "b=2; c=3"},
                    MergeRow{"EqualItemsKeptOnce", "", "a=1; a=1; b=2", "a=1; b=2"},
                    MergeRow{"NamesCompareExactly", "A=0", "a=1", "a=1; A=0"},
                    MergeRow{"ItemWithoutValueIsItsOwnName", "flag; c=3", "flag", "flag; c=3"},
                    MergeRow{"BothEmpty", "", "", ""}),
    [](const testing::TestParamInfo<MergeRow>& info) { return std::string(info.param.name); });

TEST(Cookies, CookieNameIsTextBeforeFirstEquals) {
    // The name is trimmed and ends at the first equals sign, so the later equals inside the value
    // is ignored. A leading equals sign gives an empty name.
    EXPECT_EQ(CookieName(" sid =a=b"), "sid");
    EXPECT_EQ(CookieName("flag"), "flag");
    EXPECT_EQ(CookieName("=x"), "");
}

TEST(Cookies, SetCookieLinesGiveFirstItemOfEach) {
    std::string block =
        "HTTP/1.1 200 OK\r\n"
        "Set-Cookie: a=1; Path=/\r\n"
        "Content-Type: text/plain\r\n"
        "Set-Cookie: b=2\r\n"
        "set-cookie: c=3\r\n"  // the name is matched in exact case
        "X-Set-Cookie: d=4\r\n"
        "\r\n";
    // Only lines whose header name is exactly Set-Cookie count, and each gives just its first
    // item. That leaves out Path, the lowercase line and the prefixed X- line.
    EXPECT_EQ(CookiesFromHeaders(block), "a=1; b=2");
    // A head with no Set-Cookie line gives empty text.
    EXPECT_EQ(CookiesFromHeaders("HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n"), "");
}

}  // namespace
}  // namespace tavrin
