// Which installed version the main window selects at start: the one launched last, a list
// index saved by an older start, else the newest version no other inherits from.

#include "discovery/StartVersion.h"

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/TestTempDirectory.h"

namespace tavrin {
namespace {

namespace fs = std::filesystem;
using testing::TempDirectory;
using testing::WriteFile;

class StartVersionTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_FALSE(m_temp.Path().empty());
        m_context.gameDirectory = m_temp / ".minecraft";
    }

    // Installs `id` with `manifest`; its file dated `minutesAgo` before now.
    void Install(const std::string& id, const std::string& manifest, int minutesAgo = 0) {
        const std::string path = m_context.ManifestPath(id);
        fs::create_directories(fs::path(path).parent_path());
        WriteFile(path, manifest);
        fs::last_write_time(path,
                            fs::file_time_type::clock::now() - std::chrono::minutes(minutesAgo));
    }

    TempDirectory m_temp;
    GameContext m_context;
};

TEST_F(StartVersionTest, NewestVersionThatNoOtherInheritsFrom) {
    // A vanilla base released last is still a parent; of the two loaders the later release
    // wins, whatever the files' times.
    Install("1.20.1", R"({"releaseTime":"2023-06-12T13:25:51+00:00"})");
    Install("fabric-1.20.1",
            R"({"inheritsFrom":"1.20.1","releaseTime":"2023-06-01T10:00:00+00:00"})", 30);
    Install("forge-1.19", R"({"inheritsFrom":"1.19","releaseTime":"2022-06-07T09:42:18+00:00"})");
    Install("1.19", R"({"releaseTime":"2022-06-07T09:42:18+00:00"})");
    const std::vector<std::string> versions = {"1.20.1", "forge-1.19", "1.19", "fabric-1.20.1"};
    EXPECT_EQ(NewestLeafVersion(m_context, versions), "fabric-1.20.1");
    EXPECT_EQ(StartVersionIndex(m_context, versions, "", ""), 3);
}

TEST_F(StartVersionTest, WithoutReleaseTimeTheManifestsFileTimeCounts) {
    Install("base", R"({"mainClass":"M"})");
    Install("old-leaf", R"({"inheritsFrom":"base"})", 120);
    Install("new-leaf", R"({"inheritsFrom":"base"})", 5);
    Install("broken", "not json", 60);
    EXPECT_EQ(NewestLeafVersion(m_context, {"old-leaf", "base", "new-leaf", "broken"}), "new-leaf");
    // A folder without a manifest has no time at all and comes last.
    fs::create_directories(m_context.gameDirectory + "/versions/empty");
    EXPECT_EQ(NewestLeafVersion(m_context, {"empty", "old-leaf"}), "old-leaf");
    // Times to the offset: 10:00+08:00 is earlier than 03:00Z.
    Install("east", R"({"releaseTime":"2024-01-02T10:00:00+08:00"})");
    Install("west", R"({"releaseTime":"2024-01-02T03:00:00Z"})");
    EXPECT_EQ(NewestLeafVersion(m_context, {"west", "east"}), "west");
}

TEST_F(StartVersionTest, LastLaunchedThenStoredSelectionThenNewestLeaf) {
    Install("a", R"({"releaseTime":"2020-01-01T00:00:00+00:00"})");
    Install("b", R"({"releaseTime":"2021-01-01T00:00:00+00:00"})");
    const std::vector<std::string> versions = {"a", "b"};
    EXPECT_EQ(StartVersionIndex(m_context, versions, "a", "1"), 0);
    EXPECT_EQ(StartVersionIndex(m_context, versions, "gone", "0"), 0);
    EXPECT_EQ(StartVersionIndex(m_context, versions, "gone", ""), 1);
    EXPECT_EQ(StartVersionIndex(m_context, versions, "", "7"), 1) << "no such entry";
    EXPECT_EQ(StartVersionIndex(m_context, versions, "", "-1"), 1);
    EXPECT_EQ(StartVersionIndex(m_context, {}, "a", "0"), -1);
}

TEST(ReleaseTime, ReadsIsoTimesAndRefusesOthers) {
    long long seconds = 0;
    ASSERT_TRUE(ParseReleaseTime("1970-01-01T00:00:00+00:00", seconds));
    EXPECT_EQ(seconds, 0);
    ASSERT_TRUE(ParseReleaseTime("2023-06-12T13:25:51+00:00", seconds));
    EXPECT_EQ(seconds, 1686576351);
    ASSERT_TRUE(ParseReleaseTime("2023-06-12T15:25:51.123+0200", seconds));
    EXPECT_EQ(seconds, 1686576351);
    ASSERT_TRUE(ParseReleaseTime("2000-02-29T12:00:00Z", seconds));
    EXPECT_EQ(seconds, 951825600);
    for (const char* text : {"", "2023-06-12", "2023-13-01T00:00:00Z", "2023-06-12T13:25:51+0",
                             "2023-06-12T13:25:51 junk", "yesterday"}) {
        EXPECT_FALSE(ParseReleaseTime(text, seconds)) << text;
    }
}

}  // namespace
}  // namespace tavrin
