#include "settings/PasswordScrambler.h"

#include <gtest/gtest.h>

namespace tavrin {
namespace {

// The tag of the default key: characters 12..20 of MD5("807193") =
// 99e055cff9d84ef03ebed0983007a606.
constexpr const char* kDefaultKeyTag = "4EF03EBED";

TEST(PasswordScramblerTest, StoredFormIsFixedAcrossVersions) {
    EXPECT_EQ(PasswordCheckTag("807193"), kDefaultKeyTag);
    // 'a' 'b' 'c' XOR 0x5A, two upper-case digits each, then the tag.
    EXPECT_EQ(ScramblePassword("abc", "807193"), std::string("3B3839") + kDefaultKeyTag);
    // A byte below 16 keeps its leading zero ('Z' XOR 0x5A is 0).
    EXPECT_EQ(ScramblePassword("Z", "807193"), std::string("00") + kDefaultKeyTag);
    EXPECT_EQ(ScramblePassword("", "807193"), kDefaultKeyTag);
}

TEST(PasswordScramblerTest, DefaultKeyIsTheBuildSetting) {
    EXPECT_EQ(DefaultPasswordKey(), TAVRIN_PASSWORD_KEY);
}

struct RoundTripRow {
    const char* name;
    std::string password;
    std::string key;
};

class ScrambleRoundTripTest : public ::testing::TestWithParam<RoundTripRow> {};

TEST_P(ScrambleRoundTripTest, ComesBackWithTheSameKeyOnly) {
    const auto& row = GetParam();
    std::string stored = ScramblePassword(row.password, row.key);
    EXPECT_EQ(stored.size(), row.password.size() * 2 + 9);
    EXPECT_EQ(stored.find_first_not_of("0123456789ABCDEF"), std::string::npos);
    EXPECT_EQ(UnscramblePassword(stored, row.key), row.password);
    EXPECT_EQ(UnscramblePassword(stored, row.key + "x"), "");
}

INSTANTIATE_TEST_SUITE_P(Passwords, ScrambleRoundTripTest,
                         ::testing::Values(RoundTripRow{"Empty", "", "807193"},
                                           RoundTripRow{"Ascii", "hunter2!", "807193"},
                                           RoundTripRow{"Chinese", "密码Mima123", "807193"},
                                           RoundTripRow{"ScramblesToZeroDigits", "ZZZ", "807193"},
                                           RoundTripRow{"HighBytes", "\x80\xA1\xFF\xFE", "807193"},
                                           RoundTripRow{"Long", std::string(500, 'q') + "end",
                                                        "807193"},
                                           RoundTripRow{"OtherKey", "secret", "另一个钥匙"},
                                           RoundTripRow{"EmptyKey", "secret", ""}),
                         [](const auto& info) { return std::string(info.param.name); });

struct UnscrambleRow {
    const char* name;
    std::string stored;
    std::string expected;
};

class UnscrambleTest : public ::testing::TestWithParam<UnscrambleRow> {};

TEST_P(UnscrambleTest, ReadsStoredText) {
    EXPECT_EQ(UnscramblePassword(GetParam().stored, "807193"), GetParam().expected);
}

const std::string kTag = kDefaultKeyTag;

INSTANTIATE_TEST_SUITE_P(
    Rules, UnscrambleTest,
    ::testing::Values(UnscrambleRow{"TagAlone", kTag, ""},
                      UnscrambleRow{"LowerCaseDigits", "3b3839" + kTag, "abc"},
                      UnscrambleRow{"TagOfAnotherKey", "3B3839B6BC3D4B7", ""},
                      UnscrambleRow{"TagEditedByHand", "3B38394EF03EBEE", ""},
                      UnscrambleRow{"TagInLowerCase",
                                    "3B3839"
                                    "4ef03ebed",
                                    ""},
                      UnscrambleRow{"ShorterThanTag", "EF03EBED", ""},
                      UnscrambleRow{"Empty", "", ""},
                      // A single character left at the end is read alone: "3" XOR 0x5A is 'Y'.
                      UnscrambleRow{"OddLength", "3B3" + kTag, "aY"},
                      // Characters that are no hex digit are passed over within their pair.
                      UnscrambleRow{"NonHexInPair", "G1" + kTag, "["},
                      UnscrambleRow{"NonHexPair", "GG" + kTag, "Z"},
                      // 5A XOR 5A is the zero byte: the password ends there.
                      UnscrambleRow{"StopsAtZeroByte", "3B5A38" + kTag, "a"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tavrin
