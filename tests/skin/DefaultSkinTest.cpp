/*
 * Checks that JavaUuidHashCode gives the value java.util.UUID.hashCode gives for a uuid text, and
 * that DefaultSkinForUuid picks Steve for an even hash and Alex for an odd one. A parameterised
 * table covers dashed, undashed and upper-case forms and bit patterns at the edges. A separate
 * test feeds malformed text, which must give no hash and fall back to Steve.
 */
#include "skin/DefaultSkin.h"

#include <gtest/gtest.h>

#include <string>

namespace tavrin {
namespace {

struct UuidCase {
    const char* name;
    std::string uuid;
    std::int32_t javaHashCode;  // what java.util.UUID.hashCode() answers for it
    DefaultSkin skin;
};

class DefaultSkinTable : public testing::TestWithParam<UuidCase> {};

TEST_P(DefaultSkinTable, MatchesJavasHashCodeAndItsParity) {
    const UuidCase& row = GetParam();
    const std::optional<std::int32_t> hash = JavaUuidHashCode(row.uuid);
    ASSERT_TRUE(hash.has_value());
    // The zero rows are those whose two 64-bit halves XOR to nothing (equal halves, all zeros, all
    // ones); SignBitAndLowestBit folds 0x80000000 with 1 into 0x80000001, which as int32 is
    // -2147483647 and odd, hence Alex.
    EXPECT_EQ(*hash, row.javaHashCode);
    EXPECT_EQ(DefaultSkinForUuid(row.uuid), row.skin);
}

// The hash codes were read from a real JVM (UUID.fromString(text).hashCode()).
INSTANTIATE_TEST_SUITE_P(
    Table, DefaultSkinTable,
    testing::Values(
        UuidCase{"DashedNegativeHash", "069a79f4-44e9-4726-a5be-fca90e38aaf5", -369792882,
                 DefaultSkin::Steve},
        UuidCase{"DashedOddHash", "853c80ef-3c37-49fd-aa49-938b674adae6", 1946714239,
                 DefaultSkin::Alex},
        UuidCase{"UndashedAsTheLoginStoresIt", "853c80ef3c3749fdaa49938b674adae6", 1946714239,
                 DefaultSkin::Alex},
        UuidCase{"UpperCase", "61699B2E-D327-4A01-9F1E-0EA8C3F06BC6", -291457983,
                 DefaultSkin::Alex},
        UuidCase{"EvenPositive", "8667ba71b85a4004af54457a9734eed7", 106779096, DefaultSkin::Steve},
        UuidCase{"HalvesCancel", "0123456789abcdef0123456789abcdef", 0, DefaultSkin::Steve},
        UuidCase{"AllZero", "00000000-0000-0000-0000-000000000000", 0, DefaultSkin::Steve},
        UuidCase{"AllOnes", "ffffffff-ffff-ffff-ffff-ffffffffffff", 0, DefaultSkin::Steve},
        UuidCase{"LowestBitOnly", "00000000-0000-0000-0000-000000000001", 1, DefaultSkin::Alex},
        UuidCase{"SignBitAndLowestBit", "80000000-0000-0000-0000-000000000001", -2147483647,
                 DefaultSkin::Alex}),
    [](const testing::TestParamInfo<UuidCase>& info) { return std::string(info.param.name); });

TEST(DefaultSkin, TextThatIsNoUuidHasNoHashAndGetsSteve) {
    // The texts are rejected: empty, a plain name, 31 and 33 hex digits, a non-hex digit, a plus
    // where a dash belongs, and dashes at the wrong places.
    for (const char* text :
         {"", "Steve", "0123456789abcdef0123456789abcde", "0123456789abcdef0123456789abcdef0",
          "0123456789abcdef0123456789abcdeg", "00000000-0000-0000-0000+000000000001",
          "000000000-000-0000-0000-000000000001"}) {
        EXPECT_FALSE(JavaUuidHashCode(text).has_value()) << text;
        EXPECT_EQ(DefaultSkinForUuid(text), DefaultSkin::Steve) << text;
    }
}

}  // namespace
}  // namespace tavrin
