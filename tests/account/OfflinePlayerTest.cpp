// Offline play: the name rule, the UUID an offline-mode server gives a name, the per-launch
// token.
#include "account/OfflinePlayer.h"

#include <gtest/gtest.h>

#include <set>

namespace tavrin {
namespace {

// uuid is written as 32 lower-case hex digits without dashes, the form OfflinePlayerUuid returns.
struct UuidRow {
    const char* name;
    const char* uuid;  // computed apart: md5("OfflinePlayer:" + name), version 3, RFC variant
};

class OfflineUuidTest : public ::testing::TestWithParam<UuidRow> {};

TEST_P(OfflineUuidTest, IsTheNameBasedUuidOfOfflinePlayerAndTheName) {
    // A UUID is made for any name, including ones CheckOfflinePlayerName calls Unusual, such as ab
    // or Command Line.
    EXPECT_EQ(OfflinePlayerUuid(GetParam().name), GetParam().uuid);
}

// Expectations made with Python's hashlib: the MD5 of the UTF-8 bytes, then byte 6 = (b & 0x0f)
// | 0x30 and byte 8 = (b & 0x3f) | 0x80 (what the game's UUID.nameUUIDFromBytes does).
INSTANTIATE_TEST_SUITE_P(
    KnownPairs, OfflineUuidTest,
    ::testing::Values(UuidRow{"Steve", "5627dd98e6be3c21b8a8e92344183641"},
                      UuidRow{"Notch", "b50ad385829d3141a2167e7d7539ba7f"},
                      UuidRow{"jeb_", "a762f5604fce3236812ab80efff0b62b"},
                      UuidRow{"ab", "7914f3d97db83fe5aa8556722729a936"},
                      UuidRow{"玩家", "511a6918f6693b23ba72decf60a9cb59"},
                      UuidRow{"Command Line", "7a44bd3240153fb393ae84974ea2c716"},
                      UuidRow{"AAAAAAAAAAAAAAAA", "d8df806a0b8731e6ba4537b183e64ccf"}),
    [](const auto& info) { return "row" + std::to_string(info.index); });

// DashedUuid cuts the 32 digits into groups of 8, 4, 4, 4 and 12; a string too short to cut, such
// as short, comes back unchanged.
TEST(OfflinePlayerTest, DashedUuidIsEightFourFourFourTwelve) {
    EXPECT_EQ(DashedUuid("5627dd98e6be3c21b8a8e92344183641"),
              "5627dd98-e6be-3c21-b8a8-e92344183641");
    EXPECT_EQ(DashedUuid("short"), "short");
}

struct NameRow {
    const char* name;
    OfflineNameCheck check;
};

class OfflineNameTest : public ::testing::TestWithParam<NameRow> {};

TEST_P(OfflineNameTest, FollowsTheRule) {
    EXPECT_EQ(CheckOfflinePlayerName(GetParam().name), GetParam().check) << GetParam().name;
}

// As the rows trace the rule, 3 to 16 characters from letters, digits and underscore are Usual;
// A_b_9_____123456 has 16, and one more makes it Unusual. Two characters, a space, a dash or
// non-ASCII letters make a name Unusual, and an empty name or one of spaces only is Empty.
INSTANTIATE_TEST_SUITE_P(Names, OfflineNameTest,
                         ::testing::Values(NameRow{"Steve", OfflineNameCheck::Usual},
                                           NameRow{"abc", OfflineNameCheck::Usual},
                                           NameRow{"A_b_9_____123456", OfflineNameCheck::Usual},
                                           NameRow{"ab", OfflineNameCheck::Unusual},
                                           NameRow{"A_b_9_____1234567", OfflineNameCheck::Unusual},
                                           NameRow{"has space", OfflineNameCheck::Unusual},
                                           NameRow{"dash-name", OfflineNameCheck::Unusual},
                                           NameRow{"玩家名字", OfflineNameCheck::Unusual},
                                           NameRow{"", OfflineNameCheck::Empty},
                                           NameRow{"   ", OfflineNameCheck::Empty}),
                         [](const auto& info) { return "row" + std::to_string(info.index); });

TEST(OfflinePlayerTest, EachLaunchGetsAnotherHexToken) {
    // Fifty tokens, each of 32 lower-case hex digits; the set's final size shows no two were
    // equal.
    std::set<std::string> seen;
    for (int i = 0; i < 50; ++i) {
        const std::string token = NewOfflineAccessToken();
        ASSERT_EQ(token.size(), 32u);
        EXPECT_EQ(token.find_first_not_of("0123456789abcdef"), std::string::npos) << token;
        seen.insert(token);
    }
    EXPECT_EQ(seen.size(), 50u);
}

}  // namespace
}  // namespace tavrin
