/*
 * Exercises the launch log helpers: DateTimeText for the header date, WriteLaunchLog and
 * WriteLaunchLogLines for prepending cleaned lines with CRLF endings, RotatedLaunchLogPath, and
 * LaunchLogBatch for buffering. Each write test starts from a fresh TestTempDir and reads the file
 * back whole, so byte-exact content and the count of files left in the directory are both checked.
 * The tests expect a log to be moved whole to its rotated path when the next line would push it
 * past kLaunchLogLimit, and a batch to end up byte-for-byte as if its lines had been written one
 * at a time.
 */
#include "launch/LaunchLog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/TestTempDir.h"
#include "support/WholeFile.h"

namespace tavrin {
namespace {

using test::ReadWholeFile;
using test::TestTempDir;
using test::WriteWholeFile;

// Turns calendar values into a std::tm: tm_year counts from 1900 and tm_mon from 0, so
// Moment(2018, 12, 31, ...) stores 118 and 11; all other fields stay zero from the
// value-initialisation.
std::tm Moment(int year, int month, int day, int hour, int minute, int second) {
    std::tm moment{};
    moment.tm_year = year - 1900;
    moment.tm_mon = month - 1;
    moment.tm_mday = day;
    moment.tm_hour = hour;
    moment.tm_min = minute;
    moment.tm_sec = second;
    return moment;
}

struct DateTimeRow {
    const char* name;
    std::tm moment;
    const char* expected;
};

class DateTimeTextTest : public ::testing::TestWithParam<DateTimeRow> {};

// The rows show that trailing zero parts are dropped: seconds 0 drops the seconds, 0 minutes and 0
// seconds also drop the minutes, and 00:00:00 leaves only the date. A zero hour or minute is still
// written when a later part is non-zero, as in 0时0分9秒.
TEST_P(DateTimeTextTest, WritesTheLocalMomentWithoutLeadingZeros) {
    EXPECT_EQ(DateTimeText(GetParam().moment), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Moments, DateTimeTextTest,
    ::testing::Values(
        DateTimeRow{"with_seconds", Moment(2018, 12, 31, 20, 22, 5), "2018年12月31日20时22分5秒"},
        DateTimeRow{"whole_minute", Moment(2018, 12, 31, 20, 22, 0), "2018年12月31日20时22分"},
        DateTimeRow{"whole_hour", Moment(2018, 12, 31, 20, 0, 0), "2018年12月31日20时"},
        DateTimeRow{"midnight", Moment(2018, 12, 31, 0, 0, 0), "2018年12月31日"},
        DateTimeRow{"seconds_at_midnight", Moment(2019, 1, 2, 0, 0, 9), "2019年1月2日0时0分9秒"},
        DateTimeRow{"minute_at_midnight", Moment(2019, 1, 2, 0, 7, 0), "2019年1月2日0时7分"}),
    [](const auto& info) { return std::string(info.param.name); });

struct LogLineRow {
    const char* name;
    std::string text;
    std::string expected;
};

class LaunchLogLineTest : public ::testing::TestWithParam<LogLineRow> {};

// The file already holds "older\r\n", so the expected text is the cleaned line, then CRLF, then
// the old content untouched. For the empty row that is "\r\nolder\r\n".
TEST_P(LaunchLogLineTest, WritesOneLineOnTopOfTheOlderOnes) {
    TestTempDir dir;
    std::string path = dir / "Mireltlog.log";
    WriteWholeFile(path, "older\r\n");
    ASSERT_TRUE(WriteLaunchLog(GetParam().text, path).Ok());
    EXPECT_EQ(ReadWholeFile(path), GetParam().expected + "\r\nolder\r\n");
}

INSTANTIATE_TEST_SUITE_P(
    Texts, LaunchLogLineTest,
    ::testing::Values(LogLineRow{"plain", "Hello", "Hello"},
                      LogLineRow{"crlf_pairs_removed", "a\r\nb\r\n", "ab"},
                      LogLineRow{"lone_lf_and_cr_stay", "a\nb\rc", "a\nb\rc"},
                      LogLineRow{"outer_spaces_trimmed", "  x y \xE3\x80\x80", "x y"},
                      LogLineRow{"tabs_stay", "\tx\t", "\tx\t"}, LogLineRow{"empty", "", ""},
                      LogLineRow{"chinese", "游戏已启动", "游戏已启动"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WriteLaunchLogTest, CreatesAMissingLogAndPutsTheNewestLineFirst) {
    TestTempDir dir;
    std::string path = dir / "Mireltlog.log";
    ASSERT_TRUE(WriteLaunchLog("first", path).Ok());
    ASSERT_TRUE(WriteLaunchLog("second", path).Ok());
    EXPECT_EQ(ReadWholeFile(path), "second\r\nfirst\r\n");
    // Only the log itself: no temporary file stays behind.
    int files = 0;
    // A single entry proves that no temporary or helper file is left in the directory after the
    // two writes.
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
        ++files;
    }
    EXPECT_EQ(files, 1);
}

TEST(WriteLaunchLogTest, ABatchEndsUpAsIfWrittenLineByLine) {
    TestTempDir dir;
    std::vector<std::string> lines = {"one", " two ", "three\r\n", "", "four"};
    std::string oneByOne = dir / "single.log";
    std::string batched = dir / "batch.log";
    WriteWholeFile(oneByOne, "header\r\n");
    WriteWholeFile(batched, "header\r\n");
    for (const auto& line : lines) {
        ASSERT_TRUE(WriteLaunchLog(line, oneByOne).Ok());
    }
    ASSERT_TRUE(WriteLaunchLogLines(lines, batched).Ok());
    // Each line is cleaned as a single write would clean it: " two " is trimmed, "three\r\n" loses
    // its CRLF, and "" becomes an empty line. The last line of the batch ends up on top.
    EXPECT_EQ(ReadWholeFile(batched), "four\r\n\r\nthree\r\ntwo\r\none\r\nheader\r\n");
    EXPECT_EQ(ReadWholeFile(batched), ReadWholeFile(oneByOne));
}

TEST(WriteLaunchLogTest, ALogThatCannotBeCreatedIsReportedAndNothingIsLeftBehind) {
    TestTempDir dir;
    // This fails because the parent directory "missing" does not exist.
    EXPECT_FALSE(WriteLaunchLog("x", dir / "missing/Mireltlog.log").Ok());
    std::filesystem::create_directory(dir / "adirectory.log");
    // A directory standing where the log should be must also fail and must be left as a directory.
    EXPECT_FALSE(WriteLaunchLog("x", dir / "adirectory.log").Ok());
    EXPECT_TRUE(std::filesystem::is_directory(dir / "adirectory.log"));
    int files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
        ++files;
    }
    // The one entry is adirectory.log itself, so neither failing write created anything.
    EXPECT_EQ(files, 1);
}

TEST(WriteLaunchLogTest, AFullLogMovesWholeIntoTheRotatedFile) {
    TestTempDir dir;
    std::string path = dir / "Mireltlog.log";
    std::string rotated = dir / "Mireltlog.old.log";
    WriteWholeFile(rotated, "an older rotation\r\n");
    // The log is kLaunchLogLimit - 8 bytes and ends in CRLF. The 23-byte line "does not fit any
    // more\r\n" would take it past the limit, so the whole file is expected to replace the older
    // rotation.
    std::string full(kLaunchLogLimit - 8, 'x');
    full.replace(full.size() - 2, 2, "\r\n");
    WriteWholeFile(path, full);

    ASSERT_TRUE(WriteLaunchLog("does not fit any more", path).Ok());
    EXPECT_EQ(ReadWholeFile(path), "does not fit any more\r\n");
    EXPECT_EQ(std::filesystem::file_size(rotated), full.size());
    EXPECT_EQ(ReadWholeFile(rotated), full);

    // The new log is now small, so "fits" is simply prepended and the rotated file keeps its size.
    ASSERT_TRUE(WriteLaunchLog("fits", path).Ok());
    EXPECT_EQ(ReadWholeFile(path), "fits\r\ndoes not fit any more\r\n");
    EXPECT_EQ(std::filesystem::file_size(rotated), full.size());
}

TEST(RotatedLaunchLogPathTest, PutsOldInFrontOfTheExtension) {
    EXPECT_EQ(RotatedLaunchLogPath("/g/.minecraft/Mireltlog.log"),
              "/g/.minecraft/Mireltlog.old.log");
    // A name without an extension gets ".old" appended. A name that is only a leading dot, like
    // ".hidden", counts as having no extension.
    EXPECT_EQ(RotatedLaunchLogPath("/g/.minecraft/log"), "/g/.minecraft/log.old");
    EXPECT_EQ(RotatedLaunchLogPath("/g/.hidden"), "/g/.hidden.old");
}

TEST(LaunchLogBatchTest, KeepsLinesUntilTheyAreDueAndWritesThemNewestFirst) {
    TestTempDir dir;
    std::string path = dir / "Mireltlog.log";
    WriteWholeFile(path, "header\r\n");
    LaunchLogBatch batch;
    auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(batch.Add({"a", "b"}, path, start).Ok());
    // Two short lines at the start time are not yet due, and nothing reaches the file before
    // Flush.
    EXPECT_FALSE(batch.Due(start));
    EXPECT_EQ(ReadWholeFile(path), "header\r\n");
    ASSERT_TRUE(batch.Add({"c"}, path, start).Ok());
    // At the batch's own deadline the pending lines are due. Flush then writes all three newest
    // first and empties the batch.
    EXPECT_TRUE(batch.Due(batch.Deadline()));
    ASSERT_TRUE(batch.Flush().Ok());
    EXPECT_TRUE(batch.Empty());
    EXPECT_EQ(ReadWholeFile(path), "c\r\nb\r\na\r\nheader\r\n");

    // A big burst is due at once, without waiting for the deadline.
    std::vector<std::string> burst(LaunchLogBatch::kMinimumBatch / 10, std::string(10, 'y'));
    ASSERT_TRUE(batch.Add(burst, path, start).Ok());
    EXPECT_TRUE(batch.Due(start));
}

TEST(LaunchLogBatchTest, LinesForAnotherLogWriteOutThePendingOnesFirst) {
    TestTempDir dir;
    LaunchLogBatch batch;
    auto now = std::chrono::steady_clock::now();
    ASSERT_TRUE(batch.Add({"for a"}, dir / "a.log", now).Ok());
    ASSERT_TRUE(batch.Add({"for b"}, dir / "b.log", now).Ok());
    // Adding lines for b.log is expected to write the pending a.log line out first. The b.log line
    // stays pending until Flush.
    EXPECT_EQ(ReadWholeFile(dir / "a.log"), "for a\r\n");
    ASSERT_TRUE(batch.Flush().Ok());
    EXPECT_EQ(ReadWholeFile(dir / "b.log"), "for b\r\n");
}

}  // namespace
}  // namespace tavrin
