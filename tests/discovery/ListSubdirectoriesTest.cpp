/*
 * Tests the folder listing that discovery builds on, and two users of it. ListSubdirectories
 * appends either names or full paths of the subfolders one level down. Links to folders count as
 * folders, while dot-folders, files and links to files are skipped. It returns the size of the
 * whole list after the call. ListVersions lists a game directory's versions folder afresh on each
 * call, and LauncherUtilities offers the same listing plus a launch log that puts each new line
 * before the older ones.
 */
#include "discovery/ListSubdirectories.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "discovery/InstalledVersions.h"
#include "discovery/LauncherUtilities.h"
#include "platform/TestTempDirectory.h"

namespace tavrin {
namespace {

namespace fs = std::filesystem;
using testing::MakeDirectories;
using testing::TempDirectory;
using testing::WriteFile;

// The listing order follows the file system, so results are sorted before they are compared.
std::vector<std::string> Sorted(std::vector<std::string> names) {
    std::sort(names.begin(), names.end());
    return names;
}

// Two folders, a link to one of them, a dot-folder, a file and a link to the file.
class FolderListingTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_FALSE(m_temp.Path().empty());
        m_dir = m_temp / "dir";
        MakeDirectories(m_dir + "/alpha");
        MakeDirectories(m_dir + "/beta/inner");
        MakeDirectories(m_dir + "/.dot");
        fs::create_directory_symlink(m_dir + "/alpha", m_dir + "/alpha-link");
        WriteFile(m_dir + "/file.txt", "x");
        fs::create_symlink(m_dir + "/file.txt", m_dir + "/file-link");
    }

    TempDirectory m_temp;
    std::string m_dir;
};

TEST_F(FolderListingTest, ListsNamesOfFoldersAndLinkedFoldersWithoutDotFolders) {
    std::vector<std::string> list;
    // False asks for bare names and '/' is the separator. The 3 entries are alpha, alpha-link and
    // beta. The listing drops .dot, file.txt and file-link, and it never reaches beta/inner
    // because it goes one level deep only.
    EXPECT_EQ(ListSubdirectories(m_dir, list, false, '/'), 3);
    EXPECT_EQ(Sorted(list), (std::vector<std::string>{"alpha", "alpha-link", "beta"}));
}

TEST_F(FolderListingTest, FullPathsGetExactlyOneSeparator) {
    const std::vector<std::string> expected{m_dir + "/alpha", m_dir + "/alpha-link",
                                            m_dir + "/beta"};
    // With or without a trailing separator, each path comes out as m_dir + "/alpha" and never with
    // a doubled slash.
    for (const std::string& directory : {m_dir, m_dir + "/"}) {
        std::vector<std::string> list;
        EXPECT_EQ(ListSubdirectories(directory, list, true, '/'), 3);
        EXPECT_EQ(Sorted(list), expected) << directory;
    }
}

TEST_F(FolderListingTest, AppendsAndCountsWhatTheListHoldsAfterwards) {
    std::vector<std::string> list{"earlier"};
    // The result counts the whole list, not what was added: 1 earlier entry plus 3 names gives 4.
    EXPECT_EQ(ListSubdirectories(m_dir, list, false, '/'), 4);
    EXPECT_EQ(list.front(), "earlier");
    // A folder that cannot be read adds nothing and still reports the count.
    EXPECT_EQ(ListSubdirectories(m_dir + "/missing", list, false, '/'), 4);
    EXPECT_EQ(ListSubdirectories(m_dir + "/file.txt", list, true, '/'), 4);
    // alpha has no subfolders, so nothing is appended and the count stays at 4.
    EXPECT_EQ(ListSubdirectories(m_dir + "/alpha", list, true, '/'), 4);
}

// The versions folder of a game directory.
class VersionsFolderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_FALSE(m_temp.Path().empty());
        m_context.gameDirectory = m_temp / ".minecraft";
        // The context keeps only the address of the conventions object, not a copy of it.
        m_context.conventions = &LinuxConventions();
    }

    TempDirectory m_temp;
    GameContext m_context;
};

TEST_F(VersionsFolderTest, ListsEveryVersionFolderAndNothingElse) {
    const std::string versions = m_context.gameDirectory + "/versions";
    MakeDirectories(versions + "/1.12.2");
    WriteFile(versions + "/1.12.2/1.12.2.json", "{\"id\":\"1.12.2\"}");
    MakeDirectories(versions + "/1.8.9");  // no manifest: listed all the same
    MakeDirectories(versions + "/.cache");
    WriteFile(versions + "/launcher_profiles.json", "{}");

    std::vector<std::string> list;
    ListVersions(m_context, list);
    EXPECT_EQ(Sorted(list), (std::vector<std::string>{"1.12.2", "1.8.9"}));

    // Every call lists the folder afresh.
    MakeDirectories(versions + "/1.20.1");
    std::vector<std::string> again;
    LauncherUtilities().ListVersions(m_context, again);
    EXPECT_EQ(Sorted(again), (std::vector<std::string>{"1.12.2", "1.20.1", "1.8.9"}));
}

TEST_F(VersionsFolderTest, NoVersionsFolderListsNothing) {
    MakeDirectories(m_context.gameDirectory);
    std::vector<std::string> list;
    ListVersions(m_context, list);
    EXPECT_TRUE(list.empty());
}

TEST_F(VersionsFolderTest, TheUtilityObjectWritesTheLaunchLogNewestLineFirst) {
    MakeDirectories(m_context.gameDirectory);
    const std::string log = m_context.LaunchLogPath("launch");
    const LauncherUtilities utilities;
    ASSERT_TRUE(utilities.WriteLaunchLog("first", log).Ok());
    ASSERT_TRUE(utilities.WriteLaunchLog("second", log).Ok());
    std::ifstream in(log, std::ios::binary);
    const std::string content((std::istreambuf_iterator<char>(in)),
                              std::istreambuf_iterator<char>());
    // Each write goes in front of what the log already holds and ends with \r\n, so the later
    // "second" is read first.
    EXPECT_EQ(content, "second\r\nfirst\r\n");
}

}  // namespace
}  // namespace tavrin
