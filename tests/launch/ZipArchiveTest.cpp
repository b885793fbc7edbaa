/*
 * Tests of ZipArchive against archives generated at build time. Open reads the directory, Entries
 * and Find expose it, and Read inflates or copies an entry into a sink callback that receives the
 * bytes in pieces and returns false to stop. Good archives must read back exactly. Damaged ones
 * must fail with a reason, either at Open with the archive path as context or at Read without
 * handing over more bytes than the entry claims.
 */
#include "launch/ZipArchive.h"

#include <gtest/gtest.h>

#include <string>

#include "support/TestTempDir.h"

namespace tavrin {
namespace {

using test::TestTempDir;

// The archives written by zip/make_test_zips.py at build time (Python's zipfile and a few
// hand-laid bytes).
std::string Archive(const std::string& name) {
    // TAVRIN_TEST_ZIP_ARCHIVES is a macro naming the folder that holds the generated archives.
    return std::string(TAVRIN_TEST_ZIP_ARCHIVES) + "/" + name;
}

// 40 copies of a 28-byte line, 1120 bytes in all.
std::string Hello() {
    std::string text;
    for (int i = 0; i < 40; ++i) {
        text += "hello from a native library\n";
    }
    return text;
}

// Reads the whole entry; the error's description when it cannot be read.
std::string ReadAll(ZipArchive& archive, const ZipEntry& entry, std::string* error) {
    std::string bytes;
    // The sink appends every piece and returns true to keep reading; error is left as it is when
    // the read succeeds.
    Result<void> read = archive.Read(entry, [&](const char* data, std::size_t size) {
        bytes.append(data, size);
        return true;
    });
    if (!read) {
        *error = read.GetError().Describe();
    }
    return bytes;
}

struct GoodEntry {
    const char* name;
    const char* archive;
    const char* entry;
    std::string content;
    // These are full mode bits: 0100644 is a regular file readable by all and writable by its
    // owner, and 0100755 is the same but also executable.
    std::uint32_t unixMode;
};

class ZipArchiveGoodEntryTest : public ::testing::TestWithParam<GoodEntry> {};

// Checks the size from the directory, the mode bits and the exact bytes, and that the read
// reported no error.
TEST_P(ZipArchiveGoodEntryTest, ReadsBackWhatWasWritten) {
    const GoodEntry& row = GetParam();
    Result<ZipArchive> archive = ZipArchive::Open(Archive(row.archive));
    ASSERT_TRUE(archive) << archive.GetError().Describe();
    const ZipEntry* entry = archive.Value().Find(row.entry);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->size, row.content.size());
    EXPECT_EQ(entry->UnixMode(), row.unixMode);
    std::string error;
    EXPECT_EQ(ReadAll(archive.Value(), *entry, &error), row.content);
    EXPECT_EQ(error, "");
}

INSTANTIATE_TEST_SUITE_P(
    Archives, ZipArchiveGoodEntryTest,
    ::testing::Values(
        GoodEntry{"Deflated", "deflated_and_stored.zip", "lib/hello.so", Hello(), 0100644},
        GoodEntry{"Stored", "deflated_and_stored.zip", "lib/small.txt", "tiny", 0100644},
        GoodEntry{"Empty", "deflated_and_stored.zip", "lib/empty", "", 0100644},
        GoodEntry{"DeflatedWithDataDescriptor", "data_descriptors.zip", "hello.so", Hello(),
                  0100644},
        GoodEntry{"StoredWithDataDescriptor", "data_descriptors.zip", "small.txt", "tiny", 0100644},
        GoodEntry{"Zip64", "zip64.zip", "hello.so", Hello(), 0100755}),
    [](const auto& info) { return std::string(info.param.name); });

// Entries keeps the archive's order, and Find gives nullptr for a name that is not in it.
TEST(ZipArchiveTest, ListsEveryEntryInOrderWithAnArchiveComment) {
    Result<ZipArchive> archive = ZipArchive::Open(Archive("deflated_and_stored.zip"));
    ASSERT_TRUE(archive) << archive.GetError().Describe();
    std::vector<std::string> names;
    for (const ZipEntry& entry : archive.Value().Entries()) {
        names.push_back(entry.name);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"lib/hello.so", "lib/small.txt", "lib/empty"}));
    EXPECT_EQ(archive.Value().Find("lib/missing"), nullptr);
}

// Past 64 MiB an entry is streamed: all of it arrives, in pieces no larger than a piece.
TEST(ZipArchiveTest, StreamsALargeEntryInPieces) {
    Result<ZipArchive> archive = ZipArchive::Open(Archive("big_entry.zip"));
    ASSERT_TRUE(archive) << archive.GetError().Describe();
    const ZipEntry* entry = archive.Value().Find("big.bin");
    ASSERT_NE(entry, nullptr);
    std::uint64_t total = 0;
    std::size_t largestPiece = 0;
    bool allZero = true;
    Result<void> read = archive.Value().Read(*entry, [&](const char* data, std::size_t size) {
        total += size;
        largestPiece = std::max(largestPiece, size);
        // Scanning stops at the first nonzero byte, which leaves allZero false.
        for (std::size_t i = 0; i < size && allZero; ++i) {
            allZero = data[i] == 0;
        }
        return true;
    });
    ASSERT_TRUE(read) << read.GetError().Describe();
    // 65 MiB is 68157440 bytes, just past the 64 MiB limit, and each piece may be at most 64 KiB.
    EXPECT_EQ(total, 65u * 1024u * 1024u);
    EXPECT_LE(largestPiece, 64u * 1024u);
    EXPECT_TRUE(allZero);
}

TEST(ZipArchiveTest, ASinkThatStopsEndsTheReadWithAnError) {
    Result<ZipArchive> archive = ZipArchive::Open(Archive("big_entry.zip"));
    ASSERT_TRUE(archive);
    int pieces = 0;
    Result<void> read = archive.Value().Read(
        archive.Value().Entries()[0], [&](const char*, std::size_t) { return ++pieces < 3; });
    EXPECT_FALSE(read);
    EXPECT_EQ(pieces, 3);
}

// The limit is inclusive: with hello at 1120 bytes, a limit of 1120 reads it whole and 1119 fails
// with a message containing larger than.
TEST(ZipArchiveTest, ReadTextKeepsToItsLimit) {
    Result<ZipArchive> archive = ZipArchive::Open(Archive("deflated_and_stored.zip"));
    ASSERT_TRUE(archive);
    const ZipEntry* hello = archive.Value().Find("lib/hello.so");
    ASSERT_NE(hello, nullptr);
    Result<std::string> whole = archive.Value().ReadText(*hello, hello->size);
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole.Value(), Hello());
    Result<std::string> tooLong = archive.Value().ReadText(*hello, hello->size - 1);
    ASSERT_FALSE(tooLong);
    EXPECT_NE(tooLong.GetError().message.find("larger than"), std::string::npos);
}

struct BadArchive {
    const char* name;
    const char* archive;
    const char* why;   // a piece of the error's message
    bool failsAtOpen;  // else the archive opens and its first entry fails to read
};

class ZipArchiveBadTest : public ::testing::TestWithParam<BadArchive> {};

// Opening failures must give the archive's path as context. Read failures are checked against the
// first entry and must not have delivered more bytes than its recorded size.
TEST_P(ZipArchiveBadTest, GivesAReasonAndNoBytesPastTheClaim) {
    const BadArchive& row = GetParam();
    const std::string path = Archive(row.archive);
    Result<ZipArchive> archive = ZipArchive::Open(path);
    if (row.failsAtOpen) {
        ASSERT_FALSE(archive);
        EXPECT_NE(archive.GetError().message.find(row.why), std::string::npos)
            << archive.GetError().Describe();
        EXPECT_EQ(archive.GetError().context, path);
        return;
    }
    ASSERT_TRUE(archive) << archive.GetError().Describe();
    // Entries must not be empty, since the first entry is the one that is read.
    ASSERT_FALSE(archive.Value().Entries().empty());
    const ZipEntry& entry = archive.Value().Entries()[0];
    std::uint64_t received = 0;
    Result<void> read = archive.Value().Read(entry, [&](const char*, std::size_t size) {
        received += size;
        return true;
    });
    ASSERT_FALSE(read);
    EXPECT_NE(read.GetError().message.find(row.why), std::string::npos)
        << read.GetError().Describe();
    EXPECT_LE(received, entry.size);
}

// The why texts are pieces of each message, matched anywhere in it.
INSTANTIATE_TEST_SUITE_P(
    Archives, ZipArchiveBadTest,
    ::testing::Values(
        BadArchive{"NotAZip", "not_a_zip.zip", "no end of central directory", true},
        BadArchive{"Truncated", "truncated.zip", "no end of central directory", true},
        BadArchive{"DirectoryOutsideTheFile", "directory_outside_the_file.zip",
                   "does not fit the file", true},
        BadArchive{"MoreEntriesThanTheDirectoryHolds", "more_entries_than_directory.zip",
                   "does not fit the file", true},
        BadArchive{"Split", "split_archive.zip", "split", true},
        BadArchive{"Zip64WithoutLocator", "zip64_without_locator.zip", "zip64 locator", true},
        BadArchive{"WrongCrc", "wrong_crc.zip", "CRC-32", false},
        BadArchive{"DamagedDeflateStream", "damaged_deflate_stream.zip", "inflate", false},
        BadArchive{"NoLocalHeader", "no_local_header.zip", "no local header", false},
        BadArchive{"CompressedSizePastTheEnd", "compressed_size_past_the_end.zip",
                   "does not fit the file", false},
        BadArchive{"Encrypted", "encrypted_entry.zip", "encrypted", false},
        BadArchive{"Bzip2", "bzip2_entry.zip", "compression method 12", false},
        BadArchive{"InflatesPastItsSize", "inflates_past_its_size.zip", "inflate", false},
        BadArchive{"StreamedPastItsSize", "streamed_past_its_size.zip", "past its size", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ZipArchiveTest, AMissingFileSaysWhy) {
    TestTempDir dir;
    Result<ZipArchive> archive = ZipArchive::Open(dir / "absent.jar");
    ASSERT_FALSE(archive);
    // The message carries the system's own wording for a missing file, while a directory gives
    // exactly not a file.
    EXPECT_NE(archive.GetError().message.find("No such file"), std::string::npos);
    Result<ZipArchive> folder = ZipArchive::Open(dir.Path().string());
    ASSERT_FALSE(folder);
    EXPECT_EQ(folder.GetError().message, "not a file");
}

}  // namespace
}  // namespace tavrin
