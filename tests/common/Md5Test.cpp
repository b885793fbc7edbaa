/*
 * Checks Md5Digest against fixed published digests and against the system md5sum tool, comparing
 * lowercase hex strings. The parameterized suite runs each KnownDigest row through
 * Hex(Md5Digest(input)). The block-edge test writes generated bytes to a temporary folder, runs
 * md5sum on each file through popen and compares the first 32 characters it prints.
 */
#include "common/Md5.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace tavrin {
namespace {

// Each byte becomes two lowercase digits, high nibble first. For example 0x9f gives kDigits[9]
// then kDigits[15], "9f", so a 16-byte digest yields the 32 characters md5sum prints.
std::string Hex(const std::array<std::uint8_t, 16>& digest) {
    static const char kDigits[] = "0123456789abcdef";
    std::string hex;
    for (std::uint8_t byte : digest) {
        hex += kDigits[byte >> 4];
        hex += kDigits[byte & 0x0F];
    }
    return hex;
}

// name becomes the gtest case name through the instantiation lambda, so it must be unique across
// rows and usable as an identifier.
struct KnownDigest {
    const char* name;
    std::string input;
    const char* digest;
};

class Md5KnownDigestTest : public ::testing::TestWithParam<KnownDigest> {};

// The test suite printed in RFC 1321's appendix.
TEST_P(Md5KnownDigestTest, MatchesThePublishedDigest) {
    EXPECT_EQ(Hex(Md5Digest(GetParam().input)), GetParam().digest);
}

INSTANTIATE_TEST_SUITE_P(
    Rfc1321, Md5KnownDigestTest,
    ::testing::Values(
        KnownDigest{"Empty", "", "d41d8cd98f00b204e9800998ecf8427e"},
        KnownDigest{"OneLetter", "a", "0cc175b9c0f1b6a831c399e269772661"},
        KnownDigest{"Abc", "abc", "900150983cd24fb0d6963f7d28e17f72"},
        KnownDigest{"MessageDigest", "message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        KnownDigest{"Alphabet", "abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        KnownDigest{"LettersAndDigits",
                    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
                    "d174ab98d277d9f5a5611c2c9f419d9f"},
        KnownDigest{"EightyDigits",
                    "1234567890123456789012345678901234567890"
                    "1234567890123456789012345678901234567890",
                    "57edf4a22be3c955ac49da2e2107b67a"}),
    [](const auto& info) { return std::string(info.param.name); });

// Every length around the block and padding edges (55, 56, 63, 64, 119, 120 bytes and
// beyond), bytes of every value included, checked against the system's md5sum.
TEST(Md5Test, AgreesWithMd5sumAcrossTheBlockEdges) {
    const std::filesystem::path folder =
        std::filesystem::path(::testing::TempDir()) / "tavrin-md5-test";
    std::filesystem::create_directories(folder);
    // 70000 bytes spans well over a thousand 64-byte blocks, so many full blocks are processed
    // before the final padded ones.
    for (std::size_t length : {1u, 55u, 56u, 57u, 63u, 64u, 65u, 119u, 120u, 128u, 1000u, 70000u}) {
        std::string bytes(length, '\0');
        for (std::size_t i = 0; i < length; ++i) {
            // 131 is odd, so i*131 modulo 256 runs through all 256 values as i does, and any
            // length of 256 or more holds every byte value. Adding length makes each file's
            // content differ; for length 55, i=1 gives 186.
            bytes[i] = static_cast<char>((i * 131 + length) & 0xFF);
        }
        const std::filesystem::path file = folder / ("bytes-" + std::to_string(length));
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before md5sum reads it.
        std::ofstream(file, std::ios::binary) << bytes;
        FILE* pipe = ::popen(("md5sum '" + file.string() + "'").c_str(), "r");
        ASSERT_NE(pipe, nullptr);
        // 33 zeroed chars leave a terminating NUL after the 32 digits read, so expected compares
        // as a C string; md5sum prints the digest first, then the file name.
        char expected[33] = {};
        ASSERT_EQ(std::fread(expected, 1, 32, pipe), 32u);
        ::pclose(pipe);
        EXPECT_EQ(Hex(Md5Digest(bytes)), expected) << length << " bytes";
    }
    // An ASSERT failure above returns from the test, so the folder is then left behind.
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace tavrin
