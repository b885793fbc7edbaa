#include "common/Sha1.h"

#include <gtest/gtest.h>

#include <string>

namespace tavrin {
namespace {

struct KnownSha1 {
    const char* name;
    std::string input;
    const char* digest;  // as `sha1sum` prints it for the same bytes
};

class Sha1KnownDigestTest : public ::testing::TestWithParam<KnownSha1> {};

TEST_P(Sha1KnownDigestTest, MatchesSha1sum) {
    EXPECT_EQ(Sha1Hex(GetParam().input), GetParam().digest);
}

// The same digest whatever pieces the bytes arrive in, across every block-boundary case.
TEST_P(Sha1KnownDigestTest, PiecesGiveTheSameDigest) {
    const std::string& input = GetParam().input;
    for (std::size_t piece : {1u, 3u, 55u, 63u, 64u, 65u, 4097u}) {
        Sha1 sha;
        for (std::size_t at = 0; at < input.size(); at += piece) {
            sha.Update(std::string_view(input).substr(at, piece));
        }
        EXPECT_EQ(sha.FinishHex(), GetParam().digest) << "pieces of " << piece;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Sha1sum, Sha1KnownDigestTest,
    ::testing::Values(
        KnownSha1{"Empty", "", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
        KnownSha1{"Abc", "abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
        KnownSha1{"Fox", "The quick brown fox jumps over the lazy dog",
                  "2fd4e1c67a2d28fced849ee1bb76e7391b93eb12"},
        // 55 bytes: the length still fits the first block; 56 and 64 need a second one.
        KnownSha1{"FiftyFive", std::string(55, 'x'), "cef734ba81a024479e09eb5a75b6ddae62e6abf1"},
        KnownSha1{"FiftySix", "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
                  "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
        KnownSha1{"SixtyFour", std::string(64, 'x'), "bb2fa3ee7afb9f54c6dfb5d021f14b1ffe40c163"},
        KnownSha1{"ChineseUtf8", "\xE9\xBE\x99\xE7\x9A\x84\xE4\xBC\xA0\xE4\xBA\xBA",
                  "ea6c5f7f4bcfef0acf4aa97d15cf0acab4401179"},
        KnownSha1{"MillionA", std::string(1000000, 'a'),
                  "34aa973cd4c4daa4f61eeb2bdbad27316534016f"}),
    [](const ::testing::TestParamInfo<KnownSha1>& info) { return info.param.name; });

}  // namespace
}  // namespace tavrin
