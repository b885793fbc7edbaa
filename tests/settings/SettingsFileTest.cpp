/*
 * Exercises SettingsFile, the sectioned key=value store kept beside the program, through real
 * files in a per-test temporary directory. Most tests either write raw bytes with WriteWholeFile
 * and check what ReadSetting or ReadSettings return, or call WriteSetting or WriteSettings and
 * compare the whole file with ReadWholeFile. The tables cover the read rules, the 10239-byte value
 * cap, in-place rewriting with CR LF lines, refused names and values, failed writes that must
 * leave no temporary file, concurrent writers and readers, a legacy fixture, and
 * ReadIntegerSetting's number rule. Each fixture test gets its own directory, so tests share no
 * file.
 */
#include "settings/SettingsFile.h"

#include "common/Text.h"
#include "support/TestTempDir.h"
#include "support/WholeFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <limits>
#include <thread>

namespace tavrin {
namespace {

using test::ReadWholeFile;
using test::TestTempDir;
using test::WriteWholeFile;

class SettingsFileTestBase : public ::testing::Test {
  protected:
    // ASSERT in SetUp stops the test before its body runs, so no test writes outside its own
    // directory when the directory could not be made.
    void SetUp() override { ASSERT_TRUE(m_dir.Ok()); }
    // The path comes from SettingsFilePath, so tests use the same file name the program uses, not
    // a hand-typed one.
    std::string SettingsPath() const { return SettingsFilePath(m_dir.Path().string()); }

    TestTempDir m_dir;
};

TEST(SettingsFilePathTest, PutsTheFileBesideTheProgram) {
    // SettingsFilePath joins the directory and the file name with "/"; the constructor keeps
    // whatever path it is given, as Path shows.
    EXPECT_EQ(SettingsFilePath("/opt/tavrin"), "/opt/tavrin/TavrinLauncherConfig.log");
    EXPECT_EQ(SettingsFile("/x/y.log").Path(), "/x/y.log");
}

// --- Reading by the profile rules ---------------------------------------------------------

struct ReadRow {
    // The lambda passed to INSTANTIATE_TEST_SUITE_P uses this as the test's name suffix, so it
    // must be unique in its table and made only of letters, digits and underscores.
    const char* name;
    std::string fileText;
    std::string key;
    std::string expected;
};

class ProfileReadTest : public SettingsFileTestBase,
                        public ::testing::WithParamInterface<ReadRow> {};

TEST_P(ProfileReadTest, ReadsValue) {
    // A fresh SettingsFile per row reads the file exactly as written, with nothing carried over
    // from another row.
    WriteWholeFile(SettingsPath(), GetParam().fileText);
    EXPECT_EQ(SettingsFile(SettingsPath()).ReadSetting(GetParam().key), GetParam().expected);
}

// Rules shown by the rows: section and key names match regardless of case and with outer blanks
// trimmed; a value is trimmed, then one pair of matching quotes is dropped; the line splits at its
// first "="; only a key under a section of its own name counts; the first match wins, but a later
// section of the same name is still searched when an earlier one lacks the key. "a=b" reads empty
// because the line "a=b=1" splits into key "a" and value "b=1".
INSTANTIATE_TEST_SUITE_P(
    Rules, ProfileReadTest,
    ::testing::Values(
        ReadRow{"Plain", "[Memory]\r\nMemory=2048\r\n", "Memory", "2048"},
        ReadRow{"SectionCaseDiffers", "[MEMORY]\r\nMemory=1\r\n", "Memory", "1"},
        ReadRow{"KeyCaseDiffers", "[Memory]\r\nmemory=1\r\n", "Memory", "1"},
        ReadRow{"QueryCaseDiffers", "[Memory]\r\nMemory=1\r\n", "mEmOrY", "1"},
        ReadRow{"BlanksAroundValue", "[Memory]\r\nMemory= \t 2048 \t\r\n", "Memory", "2048"},
        ReadRow{"BlanksAroundNames", "  [ Memory ]  \r\n  Memory  =5\r\n", "Memory", "5"},
        ReadRow{"DoubleQuotesDropped", "[Jvm]\r\nJvm= \" -Xss1m \" \r\n", "Jvm", " -Xss1m "},
        ReadRow{"SingleQuotesDropped", "[Jvm]\r\nJvm='-Xss1m'\r\n", "Jvm", "-Xss1m"},
        ReadRow{"OnlyOnePairDropped", "[Jvm]\r\nJvm=\"\"x\"\"\r\n", "Jvm", "\"x\""},
        ReadRow{"MismatchedQuotesKept", "[Jvm]\r\nJvm=\"x'\r\n", "Jvm", "\"x'"},
        ReadRow{"LoneQuoteKept", "[Jvm]\r\nJvm=\"\r\n", "Jvm", "\""},
        ReadRow{"EqualsInsideValue", "[Jvm]\r\nJvm=-Da=b -Dc==d\r\n", "Jvm", "-Da=b -Dc==d"},
        ReadRow{"EmptyValue", "[Memory]\r\nMemory=\r\n", "Memory", ""},
        ReadRow{"MissingSection", "[Other]\r\nMemory=1\r\n", "Memory", ""},
        ReadRow{"KeyOnlyInOtherSection", "[Memory]\r\nOther=1\r\n[Other]\r\nMemory=2\r\n", "Memory",
                ""},
        ReadRow{"KeyBeforeAnySection", "Memory=1\r\n[Memory]\r\n", "Memory", ""},
        ReadRow{"LineWithoutEquals", "[Memory]\r\nMemory\r\n", "Memory", ""},
        ReadRow{"FirstOfDuplicateKeys", "[Memory]\r\nMemory=1\r\nMemory=2\r\n", "Memory", "1"},
        ReadRow{"LaterDuplicateSection", "[Memory]\r\nX=0\r\n[Other]\r\n[memory]\r\nMemory=9\r\n",
                "Memory", "9"},
        ReadRow{"LfOnlyFile", "[A]\nA=1\n[Memory]\nMemory=2048\n", "Memory", "2048"},
        ReadRow{"NoFinalLineEnd", "[Memory]\r\nMemory=7", "Memory", "7"},
        ReadRow{"Utf8BomSkipped", "\xEF\xBB\xBF[Memory]\r\nMemory=3\r\n", "Memory", "3"},
        ReadRow{"ChineseValue", "[GameTitle]\r\nGameTitle=我的世界 \r\n", "GameTitle", "我的世界"},
        ReadRow{"InvalidUtf8PassedThrough", "[User]\r\nUser=\xFF\xC3(\r\n", "User", "\xFF\xC3("},
        ReadRow{"NotIniAtAll", std::string("\x89PNG\r\n\x1A\n\0\0[\0=]", 14), "PNG", ""},
        ReadRow{"EmptyFile", "", "Memory", ""},
        ReadRow{"NameThatCannotBeStored", "[a=b]\r\na=b=1\r\n", "a=b", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// A missing file, a missing directory chain and a directory at the path all read as empty text
// rather than failing.
TEST_F(SettingsFileTestBase, MissingFileAndDirectoryReadEmpty) {
    EXPECT_EQ(SettingsFile(SettingsPath()).ReadSetting("Memory"), "");
    EXPECT_EQ(SettingsFile(m_dir.File("no/such/dir/file.log")).ReadSetting("Memory"), "");
    // A directory where the file should be reads as missing too.
    std::filesystem::create_directory(SettingsPath());
    EXPECT_EQ(SettingsFile(SettingsPath()).ReadSetting("Memory"), "");
}

TEST_F(SettingsFileTestBase, SeveralKeysReadAtOnceComeInTheOrderNamed) {
    WriteWholeFile(SettingsPath(),
                   "[Jvm]\r\nJvm='-Xss1m'\r\n[Memory]\r\nMemory=2048\r\n[a=b]\r\na=b=1\r\n");
    const SettingsFile file(SettingsPath());
    // One value per name asked, in the order asked: the repeated "Memory" is answered twice, "a=b"
    // and "Missing" give "", and "jvm" finds [Jvm] despite its case.
    EXPECT_EQ(file.ReadSettings({"Memory", "Missing", "a=b", "jvm", "Memory"}),
              (std::vector<std::string>{"2048", "", "", "-Xss1m", "2048"}));
    EXPECT_EQ(SettingsFile(m_dir.File("absent.log")).ReadSettings({"Memory", "Jvm"}),
              (std::vector<std::string>{"", ""}));
}

TEST_F(SettingsFileTestBase, EveryReadSeesTheFileAsItIsNow) {
    // The object is made before the file exists and each read sees the newest content, so it keeps
    // no copy between calls.
    SettingsFile file(SettingsPath());
    WriteWholeFile(SettingsPath(), "[Memory]\r\nMemory=1\r\n");
    EXPECT_EQ(file.ReadSetting("Memory"), "1");
    WriteWholeFile(SettingsPath(), "[Memory]\r\nMemory=2\r\n");
    EXPECT_EQ(file.ReadSetting("Memory"), "2");
}

// --- Length of a value ----------------------------------------------------------------------

struct LengthRow {
    const char* name;
    std::string stored;
    std::size_t expectedLength;
};

class ValueLengthTest : public SettingsFileTestBase,
                        public ::testing::WithParamInterface<LengthRow> {};

TEST_P(ValueLengthTest, ReadsAtMost10239Bytes) {
    SettingsFile file(SettingsPath());
    // The value is stored through WriteSetting, so the cap applies to reads only; the last check
    // shows the whole value still on disk.
    ASSERT_TRUE(file.WriteSetting("Jvm", GetParam().stored).Ok());
    std::string read = file.ReadSetting("Jvm");
    EXPECT_EQ(read.size(), GetParam().expectedLength);
    EXPECT_EQ(read, GetParam().stored.substr(0, GetParam().expectedLength));
    // The whole value stays in the file even when a read returns less of it.
    EXPECT_NE(ReadWholeFile(SettingsPath()).find(GetParam().stored), std::string::npos);
}

// Worked cuts: 10238 'd' plus the three bytes of "中" is 10241 bytes; a 10239-byte cut would keep
// one byte of the character, so the read ends before it at 10238. With 10236 'e', "中" ends at
// exactly byte 10239 and stays, and the 'x' falls past the cap.
INSTANTIATE_TEST_SUITE_P(
    Limits, ValueLengthTest,
    ::testing::Values(
        LengthRow{"Exactly10239", std::string(10239, 'a'), 10239},
        LengthRow{"Exactly10240", std::string(10240, 'b'), 10239},
        LengthRow{"MuchLonger", std::string(50000, 'c'), 10239},
        // "中" is three bytes, the cut would fall inside it: the character goes whole.
        LengthRow{"CutInsideCharacter", std::string(10238, 'd') + "中", 10238},
        LengthRow{"CutAfterCharacter", std::string(10236, 'e') + "中x", 10239}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Writing --------------------------------------------------------------------------------

TEST_F(SettingsFileTestBase, FirstWriteCreatesTheFileWithCrLfLines) {
    SettingsFile file(SettingsPath());
    // Into a new file each key goes under a new section of its own name, appended in call order
    // with CR LF endings; an empty value is stored as "Jvm=".
    ASSERT_TRUE(file.WriteSetting("Memory", "2048").Ok());
    ASSERT_TRUE(file.WriteSetting("Jvm", "").Ok());
    EXPECT_EQ(ReadWholeFile(SettingsPath()), "[Memory]\r\nMemory=2048\r\n[Jvm]\r\nJvm=\r\n");
    EXPECT_EQ(file.ReadSetting("Memory"), "2048");
}

TEST_F(SettingsFileTestBase, WriteReplacesInPlaceAndKeepsEverythingElse) {
    WriteWholeFile(SettingsPath(),
                   "; written by hand\r\n"
                   "[JavaPath]\r\nJavaPath=/old/java\r\n"
                   "\r\n"
                   "[memory]\r\nExtra=keep me\r\n  memory = 1024  \r\nAfter=too\r\n"
                   "[Wide]\r\nWide=854\r\n");
    SettingsFile file(SettingsPath());
    // The existing line "  memory = 1024  " is rewritten as "memory=4096", keeping the file's own
    // spelling of the key but not its blanks; every other line, blank and comment stays byte for
    // byte.
    ASSERT_TRUE(file.WriteSetting("Memory", "4096").Ok());
    // "JAVAPATH" finds [JavaPath] regardless of case, and the section header keeps its spelling.
    ASSERT_TRUE(file.WriteSetting("JAVAPATH", "/new/java").Ok());
    EXPECT_EQ(ReadWholeFile(SettingsPath()),
              "; written by hand\r\n"
              "[JavaPath]\r\nJavaPath=/new/java\r\n"
              "\r\n"
              "[memory]\r\nExtra=keep me\r\nmemory=4096\r\nAfter=too\r\n"
              "[Wide]\r\nWide=854\r\n");
}

TEST_F(SettingsFileTestBase, KeyMissingFromItsSectionGoesAfterTheSectionsLastLine) {
    WriteWholeFile(SettingsPath(), "\xEF\xBB\xBF[High]\nOther=1\n\n[Wide]\nWide=854");
    SettingsFile file(SettingsPath());
    // [High] exists without the key, so "High=480" goes after its last key line "Other=1", ahead
    // of the blank line that separates it from [Wide].
    ASSERT_TRUE(file.WriteSetting("High", "480").Ok());
    // No [AutoJoin] section exists, so one is appended at the end; the last line, which had no
    // line end, gets CR LF first.
    ASSERT_TRUE(file.WriteSetting("AutoJoin", "").Ok());
    // LF-only lines come back as CR LF; the BOM and the blank line stay where they were.
    EXPECT_EQ(ReadWholeFile(SettingsPath()),
              "\xEF\xBB\xBF[High]\r\nOther=1\r\nHigh=480\r\n\r\n[Wide]\r\nWide=854\r\n[AutoJoin]"
              "\r\nAutoJoin=\r\n");
    EXPECT_EQ(file.ReadSetting("High"), "480");
}

TEST_F(SettingsFileTestBase, WrittenValuesReadBackByTheSameRules) {
    SettingsFile file(SettingsPath());
    // Quotes, blanks and "=" inside a value are stored as given and read back unchanged.
    ASSERT_TRUE(file.WriteSetting("Jvm", "-Dx=\"a b\" -Dy=1").Ok());
    ASSERT_TRUE(file.WriteSetting("GameTitle", "我的世界 1.12").Ok());
    // Rewriting Jvm replaces its line, so the file keeps one Jvm line and its original order.
    ASSERT_TRUE(file.WriteSetting("Jvm", "-Xss2m").Ok());
    EXPECT_EQ(file.ReadSetting("jvm"), "-Xss2m");
    EXPECT_EQ(file.ReadSetting("GameTitle"), "我的世界 1.12");
    EXPECT_EQ(ReadWholeFile(SettingsPath()),
              "[Jvm]\r\nJvm=-Xss2m\r\n[GameTitle]\r\nGameTitle=我的世界 1.12\r\n");
}

TEST_F(SettingsFileTestBase, WriteSettingsStoresEntriesInOrderAsOneReplacement) {
    SettingsFile file(SettingsPath());
    // Entries are applied in order and "b" matches section [B] made by the first entry, so "3"
    // replaces "1" there and the file ends with two sections, not three.
    ASSERT_TRUE(file.WriteSettings({{"B", "1"}, {"A", "2"}, {"b", "3"}}).Ok());
    EXPECT_EQ(ReadWholeFile(SettingsPath()), "[B]\r\nB=3\r\n[A]\r\nA=2\r\n");
}

struct RefusalRow {
    const char* name;
    std::string key;
    std::string value;
};

class RefusedWriteTest : public SettingsFileTestBase,
                         public ::testing::WithParamInterface<RefusalRow> {};

// Every refused write returns an error with a non-empty message and leaves the file byte for byte
// as it was.
TEST_P(RefusedWriteTest, IsRefusedAndLeavesTheFileAlone) {
    const std::string before = "[Memory]\r\nMemory=2048\r\n";
    WriteWholeFile(SettingsPath(), before);
    Result<void> result =
        SettingsFile(SettingsPath()).WriteSetting(GetParam().key, GetParam().value);
    ASSERT_FALSE(result.Ok());
    EXPECT_FALSE(result.GetError().message.empty());
    EXPECT_EQ(ReadWholeFile(SettingsPath()), before);
}

// Refused values contain CR, LF or NUL ("1\0002" is the three bytes '1', NUL, '2'); refused names
// are empty, contain "]", "=" or LF, or start with a blank, which a read would trim away.
INSTANTIATE_TEST_SUITE_P(BadInput, RefusedWriteTest,
                         ::testing::Values(RefusalRow{"ValueWithLf", "Memory", "1\n[Jvm]"},
                                           RefusalRow{"ValueWithCr", "Memory", "1\r2"},
                                           RefusalRow{"ValueWithNul", "Memory",
                                                      std::string("1\0002", 3)},
                                           RefusalRow{"EmptyName", "", "1"},
                                           RefusalRow{"NameWithBracket", "Mem]ory", "1"},
                                           RefusalRow{"NameWithEquals", "Mem=ory", "1"},
                                           RefusalRow{"NameWithLf", "Mem\nory", "1"},
                                           RefusalRow{"NameWithLeadingBlank", " Memory", "1"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingsFileTestBase, RefusedEntryStopsABatchAfterTheEntriesBeforeIt) {
    SettingsFile file(SettingsPath());
    // The batch stops at "B": "A" is already written, the error's context names "B", and "C" is
    // never written.
    Result<void> result = file.WriteSettings({{"A", "1"}, {"B", "bad\nvalue"}, {"C", "3"}});
    ASSERT_FALSE(result.Ok());
    EXPECT_EQ(result.GetError().context, "B");
    EXPECT_EQ(ReadWholeFile(SettingsPath()), "[A]\r\nA=1\r\n");
}

// Files in the directory other than the settings file: a failed or finished write must not
// leave its temporary file behind.
std::vector<std::string> DirectoryEntries(const std::string& dir) {
    std::vector<std::string> names;
    // The error_code overload leaves the loop empty on a missing directory instead of throwing.
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
        names.push_back(entry.path().filename().string());
    }
    // Sorted so the expected lists do not depend on directory order; "TavrinLauncherConfig.log"
    // sorts before "plain" because capital letters come first in byte order.
    std::sort(names.begin(), names.end());
    return names;
}

// Three unusable paths must each fail, after which the directory must hold only the untouched
// "plain" file and the still-empty directory standing at the settings path.
TEST_F(SettingsFileTestBase, FailedWritesReturnAnErrorAndLeaveNothingBehind) {
    // The parent "directory" is a regular file.
    WriteWholeFile(m_dir.File("plain"), "x");
    Result<void> underFile =
        SettingsFile(m_dir.File("plain/TavrinLauncherConfig.log")).WriteSetting("A", "1");
    EXPECT_FALSE(underFile.Ok());
    // The directory does not exist.
    Result<void> noDir =
        SettingsFile(m_dir.File("missing/TavrinLauncherConfig.log")).WriteSetting("A", "1");
    EXPECT_FALSE(noDir.Ok());
    // A directory stands where the file should be.
    std::filesystem::create_directory(SettingsPath());
    Result<void> onDir = SettingsFile(SettingsPath()).WriteSetting("A", "1");
    EXPECT_FALSE(onDir.Ok());
    EXPECT_TRUE(std::filesystem::is_directory(SettingsPath()));
    EXPECT_TRUE(std::filesystem::is_empty(SettingsPath()));

    EXPECT_EQ(DirectoryEntries(m_dir.Path().string()),
              (std::vector<std::string>{"TavrinLauncherConfig.log", "plain"}));
    EXPECT_EQ(ReadWholeFile(m_dir.File("plain")), "x");
}

TEST_F(SettingsFileTestBase, OversizedFileIsReadButNeverCutByAWrite) {
    // Sparse, so the test stays fast; the end of the file holds a key that a cut copy would lose.
    const std::uintmax_t size = kSettingsFileReadLimit + 4096;
    const std::string tail = "\r\n[End]\r\nEnd=1\r\n";
    WriteWholeFile(SettingsPath(), "[Memory]\r\nMemory=2048\r\n");
    std::filesystem::resize_file(SettingsPath(), size - tail.size());
    std::ofstream(SettingsPath(), std::ios::binary | std::ios::app) << tail;
    ASSERT_EQ(std::filesystem::file_size(SettingsPath()), size);
    SettingsFile file(SettingsPath());
    EXPECT_EQ(file.ReadSetting("Memory"), "2048");
    EXPECT_EQ(file.ReadSetting("End"), "");  // beyond what is read

    // The refused write leaves the size and the old Memory value as they were, and no temporary
    // file remains.
    Result<void> result = file.WriteSetting("Memory", "4096");
    ASSERT_FALSE(result.Ok());
    EXPECT_EQ(std::filesystem::file_size(SettingsPath()), size);
    EXPECT_EQ(file.ReadSetting("Memory"), "2048");
    EXPECT_EQ(DirectoryEntries(m_dir.Path().string()),
              (std::vector<std::string>{"TavrinLauncherConfig.log"}));
}

TEST_F(SettingsFileTestBase, WriteKeepsThePermissionBitsOfTheOldFile) {
    WriteWholeFile(SettingsPath(), "[A]\r\nA=0\r\n");
    namespace fs = std::filesystem;
    // Mode owner read-write plus group read must survive the replacement of the file by a write.
    fs::permissions(SettingsPath(),
                    fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    ASSERT_TRUE(SettingsFile(SettingsPath()).WriteSetting("A", "1").Ok());
    EXPECT_EQ(fs::status(SettingsPath()).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST_F(SettingsFileTestBase, WritersInSeveralThreadsKeepEachOthersKeys) {
    // Each thread owns a few keys and rewrites them; a write that worked on a stale copy of the
    // file would drop the other threads' latest values. One thread spells the path differently.
    constexpr int kThreads = 4;
    constexpr int kRounds = 5;
    // "/./" names the same file by a different string, so writers must exclude one another even
    // when their path strings differ.
    const std::string otherSpelling = m_dir.Path().string() + "/./" + kSettingsFileName;
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    // 4 threads times 2 keys times 5 rounds is 40 writes; every key must end at round 4, kRounds -
    // 1, whatever order the threads ran in.
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            SettingsFile file(t == 0 ? otherSpelling : SettingsPath());
            for (int round = 0; round < kRounds; ++round) {
                for (int k = 0; k < 2; ++k) {
                    std::string name = "T" + std::to_string(t) + "K" + std::to_string(k);
                    if (!file.WriteSetting(name, std::to_string(round)).Ok()) {
                        ++failures;
                    }
                }
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(failures.load(), 0);
    SettingsFile file(SettingsPath());
    for (int t = 0; t < kThreads; ++t) {
        for (int k = 0; k < 2; ++k) {
            EXPECT_EQ(file.ReadSetting("T" + std::to_string(t) + "K" + std::to_string(k)),
                      std::to_string(kRounds - 1))
                << "thread " << t << " key " << k;
        }
    }
    EXPECT_EQ(DirectoryEntries(m_dir.Path().string()),
              (std::vector<std::string>{"TavrinLauncherConfig.log"}));
}

TEST_F(SettingsFileTestBase, ReadersNeverSeeAHalfWrittenFile) {
    // The file is replaced whole while another thread reads it: every read finds the key with
    // one of the values written, never a missing or shortened one.
    auto variant = [](int v) { return std::string(8000, static_cast<char>('a' + v)); };
    SettingsFile file(SettingsPath());
    ASSERT_TRUE(file.WriteSettings({{"Head", "1"}, {"Jvm", variant(0)}, {"Tail", "2"}}).Ok());
    std::atomic<bool> done{false};
    std::atomic<int> badReads{0};
    std::atomic<int> reads{0};
    std::thread reader([&] {
        // The reader stops only once the writer is done and at least 20 reads have happened, so it
        // reads at least 20 times even when the writes finish first.
        while (!done.load() || reads.load() < 20) {
            std::string value = file.ReadSetting("Jvm");
            // The size test runs first, so front() is never called on an empty value; a shortened
            // or mixed value fails one of the two tests.
            bool known =
                value.size() == 8000 && value.find_first_not_of(value.front()) == std::string::npos;
            if (!known || file.ReadSetting("Tail") != "2") {
                ++badReads;
            }
            ++reads;
        }
    });
    int failures = 0;
    for (int round = 1; round <= 20; ++round) {
        failures += file.WriteSetting("Jvm", variant(round % 3)).Ok() ? 0 : 1;
    }
    done = true;
    reader.join();
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(badReads.load(), 0);
    EXPECT_EQ(file.ReadSetting("Jvm"), variant(20 % 3));
}

// --- A file from an older, hand-kept setup --------------------------------------------------

TEST_F(SettingsFileTestBase, LegacyFileReadsAndIsUpgradedByAWrite) {
    const std::string fixture = std::string(TAVRIN_TEST_DATA) + "/settings/legacy_lf_quoted.ini";
    // The fixture is copied, so the write upgrades the copy and the original stays available to
    // build the expected text.
    std::filesystem::copy_file(fixture, SettingsPath());
    SettingsFile file(SettingsPath());
    EXPECT_EQ(file.ReadSetting("JavaPath"), "/usr/lib/jvm/java-17-openjdk-amd64/bin/java");
    EXPECT_EQ(file.ReadSetting("Memory"), "2048");
    EXPECT_EQ(file.ReadSetting("Jvm"), "-XX:+UseG1GC -Dfile.encoding=UTF-8");
    EXPECT_EQ(file.ReadSetting("GameTitle"), "我的世界");
    EXPECT_EQ(file.ReadSetting("AutoJoin"), "");
    // JavaSelect is read as text and turned into a number by ReadIntegerSetting, as the program's
    // integer settings are.
    EXPECT_EQ(ReadIntegerSetting(file.ReadSetting("JavaSelect")), 1);

    ASSERT_TRUE(file.WriteSetting("Memory", "3072").Ok());
    ASSERT_TRUE(file.WriteSetting("AutoJoin", "play.example.org:25565").Ok());

    // Every line now ends in CR LF; the rewritten key line lost its blanks and quotes; the
    // comment, the foreign section and every other value are unchanged and in their places.
    std::string upgraded = ReadWholeFile(SettingsPath());
    std::string expected = ReadWholeFile(fixture);
    // The expected text is the fixture with three changes: LF becomes CR LF, the one rewritten
    // Memory line, and the AutoJoin line appended at the end.
    expected = ReplaceAll(expected, "\n", "\r\n");
    expected = ReplaceAll(expected, "memory = \"2048\"", "memory=3072");
    expected += "AutoJoin=play.example.org:25565\r\n";  // into the existing, empty section
    EXPECT_EQ(upgraded, expected);
    EXPECT_EQ(file.ReadSetting("Jvm"), "-XX:+UseG1GC -Dfile.encoding=UTF-8");
    EXPECT_EQ(file.ReadSetting("GameTitle"), "我的世界");
}

// --- Integer settings -----------------------------------------------------------------------

struct IntegerRow {
    const char* name;
    std::string text;
    std::int32_t expected;
};

class IntegerSettingTest : public ::testing::TestWithParam<IntegerRow> {};

// Each row shows the rule: a leading decimal number, as atof reads it, cut toward zero and clamped
// to the int32 range. "-2.9" gives -2, "1e3" gives 1000, "4e" stops at 4, "99999999999" and "inf"
// give the maximum, "nan", "0x10" and "--3" give 0.
TEST_P(IntegerSettingTest, ReadsLikeAtofCutTowardZero) {
    EXPECT_EQ(ReadIntegerSetting(GetParam().text), GetParam().expected);
}

constexpr std::int32_t kMaxInt = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMinInt = std::numeric_limits<std::int32_t>::min();

INSTANTIATE_TEST_SUITE_P(
    Rule, IntegerSettingTest,
    ::testing::Values(IntegerRow{"Plain", "3", 3}, IntegerRow{"TrailingLetters", "3abc", 3},
                      IntegerRow{"NotANumber", "x", 0}, IntegerRow{"Empty", "", 0},
                      IntegerRow{"FractionCut", "2.9", 2},
                      IntegerRow{"NegativeFractionCut", "-2.9", -2},
                      IntegerRow{"Negative", "-4", -4}, IntegerRow{"ExplicitPlus", "+5", 5},
                      IntegerRow{"LeadingBlanks", " \t7", 7}, IntegerRow{"Exponent", "1e3", 1000},
                      IntegerRow{"ExponentWithoutDigits", "4e", 4},
                      IntegerRow{"LeadingPoint", ".9", 0}, IntegerRow{"SignAlone", "-", 0},
                      IntegerRow{"DoubleSign", "--3", 0}, IntegerRow{"HexNotRead", "0x10", 0},
                      IntegerRow{"FullWidthDigit", "３", 0},
                      IntegerRow{"LargestInt", "2147483647", kMaxInt},
                      IntegerRow{"HugeClamped", "99999999999", kMaxInt},
                      IntegerRow{"HugeNegativeClamped", "-99999999999", kMinInt},
                      IntegerRow{"BeyondDoubleClamped", "1e999", kMaxInt},
                      IntegerRow{"BeyondDoubleNegativeClamped", "-1e999", kMinInt},
                      IntegerRow{"TinyIsZero", "1e-999", 0}, IntegerRow{"NanIsZero", "nan", 0},
                      IntegerRow{"InfinityClamped", "inf", kMaxInt}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tavrin
