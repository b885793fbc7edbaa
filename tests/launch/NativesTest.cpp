/*
 * Tests the unpacking of native-library jars into a version's natives folder. A parameterised
 * table checks NativesEntryName, which turns a jar entry name into a relative path below that
 * folder or refuses it. The fixture builds a game directory inside a temporary folder and writes
 * version manifests whose libraries carry natives classifiers. It then builds jars at the paths
 * NativeJarPath gives, calls ExtractNatives, and inspects both the folder and the counts in the
 * returned NativesReport. The cases cover escaping names, links, architecture substitution,
 * inherited manifests, missing jars, detection of unchanged files, damaged entries and targets
 * that cannot be replaced.
 */
#include "launch/Natives.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "JarBuilder.h"
#include "common/Text.h"
#include "launch/GameContext.h"
#include "platform/SystemInfo.h"
#include "support/TestTempDir.h"
#include "support/WholeFile.h"

namespace tavrin {
namespace {

namespace fs = std::filesystem;
using test::ReadWholeFile;
using test::TestTempDir;
using test::WriteWholeFile;
using testing::JarEntry;
using testing::MakeJar;

// One table row: name becomes the test's suffix, entry is the raw name found in the jar, and
// expected is the cleaned relative path, or nullopt when the entry must be refused.
struct EntryNameRow {
    const char* name;
    std::string entry;
    std::optional<std::string> expected;
};

class NativesEntryNameTest : public ::testing::TestWithParam<EntryNameRow> {};

TEST_P(NativesEntryNameTest, StaysBelowTheNativesFolder) {
    EXPECT_EQ(NativesEntryName(GetParam().entry), GetParam().expected);
}

// Worked example: in "a/../../b/c.so" the first ".." removes "a" and the second would climb above
// the folder, so it is dropped, leaving "b/c.so". A drive prefix goes even without a separator
// ("c:evil.dll" gives "evil.dll"). A trailing "/" is kept to mark a folder entry. A name whose
// last part is a climb is refused: "a/b/.." gives nullopt even though "a" would remain.
INSTANTIATE_TEST_SUITE_P(
    Names, NativesEntryNameTest,
    ::testing::Values(EntryNameRow{"plain", "liblwjgl.so", "liblwjgl.so"},
                      EntryNameRow{"nested", "META-INF/MANIFEST.MF", "META-INF/MANIFEST.MF"},
                      EntryNameRow{"folder_entry", "META-INF/", "META-INF/"},
                      EntryNameRow{"climbs_out", "../../evil.so", "evil.so"},
                      EntryNameRow{"climbs_in_the_middle", "a/../../b/c.so", "b/c.so"},
                      EntryNameRow{"absolute", "/etc/cron.d/x", "etc/cron.d/x"},
                      EntryNameRow{"drive_and_backslashes", "C:\\Windows\\evil.dll",
                                   "Windows/evil.dll"},
                      EntryNameRow{"drive_without_separator", "c:evil.dll", "evil.dll"},
                      EntryNameRow{"backslash_climb", "..\\..\\evil.so", "evil.so"},
                      EntryNameRow{"dots_and_doubled_separators", "./a//b/./c.so", "a/b/c.so"},
                      EntryNameRow{"only_climbing", "../..", std::nullopt},
                      EntryNameRow{"ends_in_climb", "a/b/..", std::nullopt},
                      EntryNameRow{"only_separators", "//", std::nullopt},
                      EntryNameRow{"empty", "", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// A game directory with manifests and native jars made by the test.
class NativesFolderTest : public ::testing::Test {
  protected:
    // Only the game directory is made here; the natives folder is left for ExtractNatives to
    // create, which is what directoriesCreated counts.
    void SetUp() override {
        context.gameDirectory = dir / ".minecraft";
        fs::create_directories(context.gameDirectory);
    }

    void Manifest(const std::string& id, const std::string& json) {
        WriteWholeFile(context.ManifestPath(id), json);
    }

    // A manifest whose libraries are native elements with these names and classifier.
    void NativesManifest(const std::string& id, const std::vector<std::string>& names,
                         const std::string& classifier, const std::string& parent = {}) {
        // Joins one element per name with commas. For names {"x:y:1"} and classifier
        // "natives-linux" it gives {"name": "x:y:1", "natives": {"linux": "natives-linux",
        // "windows": "natives-windows"}}.
        std::string libraries;
        for (const auto& name : names) {
            libraries += std::string(libraries.empty() ? "" : ",") + R"({"name": ")" + name +
                         R"(", "natives": {"linux": ")" + classifier +
                         R"(", "windows": "natives-windows"}})";
        }
        // The inheritsFrom key is added only when a parent is given; its trailing ", " lets the
        // libraries key follow it.
        std::string inherits = parent.empty() ? "" : R"("inheritsFrom": ")" + parent + R"(", )";
        // A plain library with no natives comes first, so extraction always has an element to pass
        // over.
        Manifest(id, "{" + inherits + R"("libraries": [{"name": "org.plain:lib:1"}, )" + libraries +
                         "]}");
    }

    std::string Natives() const { return context.NativesDirectory(); }
    // The path where extraction looks for this library's jar; a jar built here is the one it will
    // find.
    std::string Jar(const std::string& name, const std::string& classifier) const {
        return NativeJarPath(context, name, classifier);
    }

    // Temporary root of the test; context.gameDirectory lies inside it.
    TestTempDir dir;
    GameContext context;
};

TEST_F(NativesFolderTest, NothingIsWrittenOutsideTheFolderAndNoLinkIsMade) {
    NativesManifest("hostile", {"org.evil:natives:1.0"}, "natives-linux");
    // Entries cover a climbing name, an absolute name, a drive letter, backslashes, a symbolic
    // link, a folder entry and an ordinary file.
    ASSERT_TRUE(MakeJar(Jar("org.evil:natives:1.0", "natives-linux"),
                        {
                            {"../../evil.so", "climbed"},
                            {"/abs/absolute.so", "absolute"},
                            {"C:\\drive.dll", "drive"},
                            {"sub\\back.so", "backslashes"},
                            {"link.so", "/etc/passwd", JarEntry::Kind::Link},
                            {"empty-folder/", "", JarEntry::Kind::Folder},
                            {"META-INF/MANIFEST.MF", "Manifest-Version: 1.0\r\n"},
                        }));

    NativesReport report = ExtractNatives(context, "hostile");

    EXPECT_EQ(report.jarsUnpacked, 1);
    // Each hostile name lands inside the folder after cleaning, for example "../../evil.so"
    // becomes "evil.so" and "sub\back.so" becomes "sub/back.so".
    EXPECT_EQ(ReadWholeFile(Natives() + "/evil.so"), "climbed");
    EXPECT_EQ(ReadWholeFile(Natives() + "/abs/absolute.so"), "absolute");
    EXPECT_EQ(ReadWholeFile(Natives() + "/drive.dll"), "drive");
    EXPECT_EQ(ReadWholeFile(Natives() + "/sub/back.so"), "backslashes");
    EXPECT_EQ(ReadWholeFile(Natives() + "/META-INF/MANIFEST.MF"), "Manifest-Version: 1.0\r\n");
    EXPECT_TRUE(fs::is_directory(Natives() + "/empty-folder"));
    // symlink_status is used so that even a dangling link would count as existing; the test proves
    // no link was made at all.
    EXPECT_FALSE(fs::exists(fs::symlink_status(Natives() + "/link.so")));
    ASSERT_EQ(report.skippedEntries.size(), 1u);
    EXPECT_NE(report.skippedEntries[0].find("link.so: symbolic link"), std::string::npos);
    // Five files: evil.so, absolute.so, drive.dll, back.so and MANIFEST.MF; the folder entry and
    // the skipped link are not counted.
    EXPECT_EQ(report.filesWritten, 5);

    // Nothing besides the game directory appeared in the test's folder, and nothing in the
    // game directory besides what was there and the natives folder.
    std::vector<std::string> top;
    // Lists the test root, so a file written outside the game directory would show up here.
    for (const auto& entry : fs::directory_iterator(dir.Path())) {
        top.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(top, std::vector<std::string>{".minecraft"});
    EXPECT_FALSE(fs::exists(context.gameDirectory + "/evil.so"));
    EXPECT_FALSE(fs::exists(context.LibrariesDirectory() + "/evil.so"));
}

TEST_F(NativesFolderTest, AFolderLinkInsideTheNativesFolderIsNotFollowed) {
    fs::create_directories(Natives());
    fs::create_directories(dir / "outside");
    // A link inside the natives folder leads outside it; the entry "out/x.so" would reach through
    // it.
    fs::create_directory_symlink(dir / "outside", Natives() + "/out");
    NativesManifest("v", {"org.evil:natives:1.0"}, "natives-linux");
    ASSERT_TRUE(MakeJar(Jar("org.evil:natives:1.0", "natives-linux"), {{"out/x.so", "escaped"}}));

    NativesReport report = ExtractNatives(context, "v");

    // The target behind the link stays empty, and the entry is reported as skipped instead of
    // written.
    EXPECT_TRUE(fs::is_empty(dir / "outside"));
    EXPECT_EQ(report.filesWritten, 0);
    ASSERT_EQ(report.skippedEntries.size(), 1u);
}

TEST_F(NativesFolderTest, TheArchitectureSelectsTheJar) {
    // The classifier holds ${arch}, which is replaced with ArchitectureText, so only one of the
    // two jars built below is unpacked.
    NativesManifest("v", {"org.lwjgl:lwjgl-platform:2.9.4"}, "natives-linux-${arch}");
    for (std::string arch : {"32", "64"}) {
        ASSERT_TRUE(MakeJar(Jar("org.lwjgl:lwjgl-platform:2.9.4", "natives-linux-" + arch),
                            {{"liblwjgl.so", "built for " + arch}}));
    }
    NativesReport report = ExtractNatives(context, "v");
    EXPECT_EQ(ReadWholeFile(Natives() + "/liblwjgl.so"), "built for " + ArchitectureText());
    EXPECT_EQ(report.jarsUnpacked, 1);
    // Shows the library layout: group dots become folders, then artifact and version folders, then
    // a file named artifact-version-classifier.jar.
    EXPECT_TRUE(EndsWith(Jar("org.lwjgl:lwjgl-platform:2.9.4", "natives-linux-64"),
                         "/libraries/org/lwjgl/lwjgl-platform/2.9.4/"
                         "lwjgl-platform-2.9.4-natives-linux-64.jar"));
}

TEST_F(NativesFolderTest, TwoVersionsAccumulateInTheFolder) {
    NativesManifest("one", {"org.a:first:1"}, "natives-linux");
    NativesManifest("two", {"org.b:second:2"}, "natives-linux");
    ASSERT_TRUE(MakeJar(Jar("org.a:first:1", "natives-linux"), {{"libfirst.so", "1"}}));
    ASSERT_TRUE(MakeJar(Jar("org.b:second:2", "natives-linux"), {{"libsecond.so", "2"}}));
    // Extraction does not clear the folder, so the second version's files sit beside the first's.
    ExtractNatives(context, "one");
    ExtractNatives(context, "two");
    EXPECT_EQ(ReadWholeFile(Natives() + "/libfirst.so"), "1");
    EXPECT_EQ(ReadWholeFile(Natives() + "/libsecond.so"), "2");
}

TEST_F(NativesFolderTest, AVersionWithoutNativesOnlyCreatesTheFolder) {
    Manifest("plain", R"({"libraries": [{"name": "org.plain:lib:1"}]})");
    NativesReport report = ExtractNatives(context, "plain");
    EXPECT_TRUE(fs::is_directory(Natives()));
    EXPECT_TRUE(fs::is_empty(Natives()));
    // The first run creates the folder and counts it once; the second run finds it, counts zero
    // and keeps the file already inside.
    EXPECT_EQ(report.directoriesCreated, 1);

    WriteWholeFile(Natives() + "/kept.so", "from before");
    report = ExtractNatives(context, "plain");
    EXPECT_EQ(ReadWholeFile(Natives() + "/kept.so"), "from before");
    EXPECT_EQ(report.directoriesCreated, 0);
}

TEST_F(NativesFolderTest, OnlyTheLastLevelIsCreated) {
    // Game directory that does not exist: extraction makes no parent folders and reports a single
    // skipped entry.
    GameContext missing{dir / "no-game-dir"};
    NativesReport report = ExtractNatives(missing, "v");
    EXPECT_FALSE(fs::exists(missing.gameDirectory));
    EXPECT_EQ(report.skippedEntries.size(), 1u);
}

TEST_F(NativesFolderTest, ChildAndParentListingTheSameNativesUnpackItTwice) {
    NativesManifest("parent", {"org.shared:nat:1"}, "natives-linux");
    NativesManifest("child", {"org.shared:nat:1"}, "natives-linux", "parent");
    ASSERT_TRUE(MakeJar(Jar("org.shared:nat:1", "natives-linux"), {{"libshared.so", "shared"}}));
    NativesReport report = ExtractNatives(context, "child");
    // Counts one unpacking per listing rather than per distinct jar, so parent and child give 2.
    EXPECT_EQ(report.jarsUnpacked, 2);
    // The second unpacking finds the same bytes already there.
    EXPECT_EQ(report.filesWritten, 1);
    EXPECT_EQ(report.filesUnchanged, 1);
    EXPECT_EQ(ReadWholeFile(Natives() + "/libshared.so"), "shared");
}

TEST_F(NativesFolderTest, MissingJarsAndElementsForOtherSystemsAreSkipped) {
    // The elements are a jar that is absent, one element with only a windows classifier, one
    // element with no name, and one jar that is present.
    Manifest("v", R"({"libraries": [
        {"name": "org.gone:missing:1", "natives": {"linux": "natives-linux"}},
        {"name": "org.win:only:1", "natives": {"windows": "natives-windows"}},
        {"natives": {"linux": "natives-linux"}},
        {"name": "org.here:present:1", "natives": {"linux": "natives-linux"}}]})");
    ASSERT_TRUE(MakeJar(Jar("org.here:present:1", "natives-linux"), {{"libhere.so", "here"}}));
    NativesReport report = ExtractNatives(context, "v");
    EXPECT_EQ(report.jarsUnpacked, 1);
    // Missing jars are listed in manifest order. The nameless element is not listed at all, while
    // the windows-only element yields a path with an empty classifier.
    EXPECT_EQ(report.missingJars,
              (std::vector<std::string>{Jar("org.gone:missing:1", "natives-linux"),
                                        Jar("org.win:only:1", "")}));
    // An empty classifier still leaves the "-" before ".jar".
    EXPECT_TRUE(EndsWith(report.missingJars[1], "/only-1-.jar"));
    EXPECT_EQ(ReadWholeFile(Natives() + "/libhere.so"), "here");
}

// Returns 0 when stat fails. An unchanged inode shows the file was left in place rather than
// replaced by a new one.
ino_t Inode(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}

TEST_F(NativesFolderTest, UnchangedFilesAreNotRewrittenChangedOnesAre) {
    NativesManifest("v", {"org.a:nat:1"}, "natives-linux");
    // 300000 bytes in which consecutive bytes differ, making the compressed entry large.
    std::string big(300000, '\0');
    for (std::size_t i = 0; i < big.size(); ++i) {
        big[i] = static_cast<char>((i * 7919) % 251);
    }
    ASSERT_TRUE(MakeJar(Jar("org.a:nat:1", "natives-linux"),
                        {{"libbig.so", big}, {"libstored.so", "stored bytes", {}, true}}));
    NativesReport first = ExtractNatives(context, "v");
    EXPECT_EQ(first.filesWritten, 2);
    EXPECT_EQ(ReadWholeFile(Natives() + "/libbig.so"), big);
    EXPECT_EQ(ReadWholeFile(Natives() + "/libstored.so"), "stored bytes");
    ino_t before = Inode(Natives() + "/libbig.so");

    NativesReport second = ExtractNatives(context, "v");
    // The bytes on disk already match, so both entries count as unchanged and neither is written.
    EXPECT_EQ(second.filesWritten, 0);
    EXPECT_EQ(second.filesUnchanged, 2);
    EXPECT_EQ(Inode(Natives() + "/libbig.so"), before);

    // Same size, other bytes: replaced.
    std::string tampered = big;
    // Flips one bit and keeps the size, so only a comparison of the contents, not of the sizes,
    // notices the change.
    tampered[1000] ^= 1;
    WriteWholeFile(Natives() + "/libbig.so", tampered);
    NativesReport third = ExtractNatives(context, "v");
    EXPECT_EQ(third.filesWritten, 1);
    EXPECT_EQ(ReadWholeFile(Natives() + "/libbig.so"), big);
}

TEST_F(NativesFolderTest, ADamagedEntryNeverReplacesAGoodFile) {
    NativesManifest("v", {"org.a:nat:1"}, "natives-linux");
    std::string jar = Jar("org.a:nat:1", "natives-linux");
    // The entry marked true keeps its bytes as they are inside the jar, which lets the test find
    // and change them below.
    ASSERT_TRUE(
        MakeJar(jar, {{"libgood.so", "GOOD-LIBRARY-BYTES-NEW", {}, true}, {"libnext.so", "next"}}));
    // Damage the stored bytes in the jar: the CRC no longer matches.
    std::string bytes = ReadWholeFile(jar);
    std::size_t at = bytes.find("GOOD-LIBRARY-BYTES-NEW");
    ASSERT_NE(at, std::string::npos);
    bytes[at] = 'X';
    WriteWholeFile(jar, bytes);
    WriteWholeFile(Natives() + "/libgood.so", "old good library");

    NativesReport report = ExtractNatives(context, "v");

    // The damaged entry is skipped, the older file stays, and the next entry is still unpacked.
    EXPECT_EQ(ReadWholeFile(Natives() + "/libgood.so"), "old good library");
    EXPECT_EQ(ReadWholeFile(Natives() + "/libnext.so"), "next");
    EXPECT_EQ(report.skippedEntries.size(), 1u);
    // No temporary file stays behind.
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(Natives())) {
        names.push_back(entry.path().filename().string());
    }
    // Sorted because directory iteration order is not fixed; exactly two names means no temporary
    // file remains.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"libgood.so", "libnext.so"}));
}

TEST_F(NativesFolderTest, AFileThatCannotBeReplacedIsSkippedAndTheRestGoesOn) {
    NativesManifest("v", {"org.a:nat:1"}, "natives-linux");
    ASSERT_TRUE(
        MakeJar(Jar("org.a:nat:1", "natives-linux"), {{"busy.so", "new"}, {"after.so", "after"}}));
    // Something that is not a file sits where the library goes.
    WriteWholeFile(Natives() + "/busy.so/held", "held");
    NativesReport report = ExtractNatives(context, "v");
    EXPECT_EQ(ReadWholeFile(Natives() + "/busy.so/held"), "held");
    EXPECT_EQ(ReadWholeFile(Natives() + "/after.so"), "after");
    ASSERT_EQ(report.skippedEntries.size(), 1u);
    // The skip message names the entry, and extraction goes on to after.so.
    EXPECT_NE(report.skippedEntries[0].find("busy.so"), std::string::npos);
}

}  // namespace
}  // namespace tavrin
