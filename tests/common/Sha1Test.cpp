#include "common/Sha1.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace tavrin {
namespace {

struct KnownSha1 {
    const char* name;
    std::string input;
    const char* digest;  // as `sha1sum` prints it for the same bytes
};

class Sha1KnownDigestTest : public ::testing::TestWithParam<KnownSha1> {};

// Every kernel this processor runs; the portable one runs everywhere.
std::vector<Sha1Kernel> RunningKernels() {
    std::vector<Sha1Kernel> kernels{Sha1Kernel::Portable};
    if (Sha1KernelRuns(Sha1Kernel::ShaExtensions)) {
        kernels.push_back(Sha1Kernel::ShaExtensions);
    }
    return kernels;
}

TEST_P(Sha1KnownDigestTest, MatchesSha1sum) {
    EXPECT_EQ(Sha1Hex(GetParam().input), GetParam().digest);
    for (Sha1Kernel kernel : RunningKernels()) {
        Sha1 sha(kernel);
        sha.Update(GetParam().input);
        EXPECT_EQ(sha.FinishHex(), GetParam().digest) << "kernel " << static_cast<int>(kernel);
    }
}

// The same digest whatever pieces the bytes arrive in, across every block-boundary case.
TEST_P(Sha1KnownDigestTest, PiecesGiveTheSameDigest) {
    const std::string& input = GetParam().input;
    for (Sha1Kernel kernel : RunningKernels()) {
        for (std::size_t piece : {1u, 3u, 55u, 63u, 64u, 65u, 4097u}) {
            Sha1 sha(kernel);
            for (std::size_t at = 0; at < input.size(); at += piece) {
                sha.Update(std::string_view(input).substr(at, piece));
            }
            EXPECT_EQ(sha.FinishHex(), GetParam().digest)
                << "pieces of " << piece << ", kernel " << static_cast<int>(kernel);
        }
    }
}

// The processor's kernel agrees with the portable one on random bytes of every length around
// the block boundaries and on long runs of many blocks.
TEST(Sha1Kernels, AgreeOnRandomBytes) {
    if (!Sha1KernelRuns(Sha1Kernel::ShaExtensions)) {
        GTEST_SKIP() << "this processor has no SHA instructions";
    }
    std::mt19937 random(7);
    std::string bytes(300000, '\0');
    for (char& byte : bytes) {
        byte = static_cast<char>(random());
    }
    std::vector<std::size_t> lengths;
    for (std::size_t length = 0; length < 260; ++length) {
        lengths.push_back(length);
    }
    lengths.insert(lengths.end(), {4095, 4096, 65537, bytes.size()});
    for (std::size_t length : lengths) {
        const std::string_view part(bytes.data(), length);
        Sha1 portable(Sha1Kernel::Portable);
        Sha1 fast(Sha1Kernel::ShaExtensions);
        portable.Update(part);
        fast.Update(part);
        ASSERT_EQ(fast.FinishHex(), portable.FinishHex()) << length << " bytes";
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
