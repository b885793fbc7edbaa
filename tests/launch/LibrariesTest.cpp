/*
 * Checks how library names become jar paths and classpath text. LibraryRelativePath maps a
 * group:artifact:version name to a path using the platform's separators. ListManifestLibraries
 * filters a manifest's "libraries" array by rules and natives. CollectLibraries walks an
 * inheritsFrom chain child first into absolute paths under <game>/libraries/, and
 * ExistingLibraries keeps only the paths that are files. ClasspathText joins paths into quoted
 * classpath text. Most cases are gtest value-parameterized tables whose row name becomes the test
 * name, and the filesystem cases build a game folder in a TemporaryDirectory with WriteManifest
 * and TouchLibrary.
 */
#include "launch/Libraries.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LaunchCoreTestSupport.h"

namespace tavrin {
namespace {

using testing::TemporaryDirectory;
using testing::TouchLibrary;
using testing::WriteManifest;

// One table row: windows picks WindowsConventions over LinuxConventions, and an empty expected
// path means the name is refused (fewer than three colon-separated parts).
struct PathCase {
    const char* name;
    std::string libraryName;
    bool windows;
    std::string expected;
};

class LibraryRelativePathCases : public ::testing::TestWithParam<PathCase> {};

TEST_P(LibraryRelativePathCases, MapsMavenNameToJarPath) {
    const PlatformConventions& conventions =
        GetParam().windows ? WindowsConventions() : LinuxConventions();
    EXPECT_EQ(LibraryRelativePath(GetParam().libraryName, conventions), GetParam().expected);
}

// The last argument turns each row's name into the test name, so names must be unique and contain
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, LibraryRelativePathCases,
    ::testing::Values(PathCase{"WindowsForm", "org.lwjgl.lwjgl:lwjgl:2.9.4", true,
                               R"(org\lwjgl\lwjgl\lwjgl\2.9.4\lwjgl-2.9.4.jar)"},
                      PathCase{"LinuxForm", "org.lwjgl.lwjgl:lwjgl:2.9.4", false,
                               "org/lwjgl/lwjgl/lwjgl/2.9.4/lwjgl-2.9.4.jar"},
                      PathCase{"FourthPartIgnored", "org.lwjgl:lwjgl:3.3.1:natives-windows", false,
                               "org/lwjgl/lwjgl/3.3.1/lwjgl-3.3.1.jar"},
                      PathCase{"DotsOnlyInGroupBecomeSeparators", "a.b:c.d:1.0", false,
                               "a/b/c.d/1.0/c.d-1.0.jar"},
                      PathCase{"TwoPartsGiveNothing", "a:b", false, ""},
                      PathCase{"NoColonGivesNothing", "justaname", false, ""}),
    [](const ::testing::TestParamInfo<PathCase>& info) { return std::string(info.param.name); });

// The element text is spliced raw into a JSON array, so it must be exactly one JSON object.
// onClasspath means exactly one entry for g.h:a:1 is expected under LinuxConventions.
struct RuleCase {
    const char* name;
    std::string element;  // one element of "libraries"
    bool onClasspath;
};

class ListManifestLibrariesRules : public ::testing::TestWithParam<RuleCase> {};

// The table's cases on Linux go as follows. With no rules or an empty rules array the library is
// kept, which differs from RulesAllow, where an empty array disallows. A lone disallow for windows
// keeps it, and an os object without a name counts as matching. An allow limited to osx drops it.
// Any "natives" member drops it even when an allow rule is present, and so does a name with fewer
// than three parts or no name at all.
TEST_P(ListManifestLibrariesRules, OnlyFirstRuleOsNameAndNativesDecide) {
    JsonDocument doc;
    // ASSERT stops the row if the spliced text is not valid JSON, so a bad table element shows up
    // as a parse failure rather than as wrong entries.
    ASSERT_TRUE(doc.Parse(R"({"libraries":[)" + GetParam().element + "]}"));
    const std::vector<LibraryEntry> entries = ListManifestLibraries(doc, LinuxConventions());
    if (GetParam().onClasspath) {
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(entries[0].name, "g.h:a:1");
        EXPECT_EQ(entries[0].relativePath, "g/h/a/1/a-1.jar");
    } else {
        EXPECT_TRUE(entries.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, ListManifestLibrariesRules,
    ::testing::Values(
        RuleCase{"NoRules", R"({"name":"g.h:a:1"})", true},
        RuleCase{"EmptyRules", R"({"name":"g.h:a:1","rules":[]})", true},
        RuleCase{
            "AllowAllThenDisallowOsx",
            R"({"name":"g.h:a:1","rules":[{"action":"allow"},{"action":"disallow","os":{"name":"osx"}}]})",
            true},
        RuleCase{"AllowOsxOnly",
                 R"({"name":"g.h:a:1","rules":[{"action":"allow","os":{"name":"osx"}}]})", false},
        RuleCase{"DisallowWindowsStillOn",
                 R"({"name":"g.h:a:1","rules":[{"action":"disallow","os":{"name":"windows"}}]})",
                 true},
        RuleCase{"AllowLinuxOnly",
                 R"({"name":"g.h:a:1","rules":[{"action":"allow","os":{"name":"linux"}}]})", true},
        RuleCase{"OsWithoutName",
                 R"({"name":"g.h:a:1","rules":[{"action":"allow","os":{"arch":"x86"}}]})", true},
        RuleCase{"NativesNeverOnClasspath",
                 R"({"name":"g.h:a:1","natives":{"windows":"natives-windows"}})", false},
        RuleCase{
            "NativesWithAllowAllRule",
            R"({"name":"g.h:a:1","rules":[{"action":"allow"}],"natives":{"linux":"natives-linux"}})",
            false},
        RuleCase{"ShortNameSkipped", R"({"name":"g.h:a"})", false},
        RuleCase{"MissingNameSkipped", R"({"url":"https://example.invalid/"})", false}),
    [](const ::testing::TestParamInfo<RuleCase>& info) { return std::string(info.param.name); });

// Under WindowsConventions the natives-windows entry passes its windows rule. Since its classifier
// is not part of the path, it maps onto the same jar as entry 0, and both entries are kept in
// manifest order.
TEST(ListManifestLibraries, KeepsManifestOrderAndPathsTwice) {
    JsonDocument doc;
    ASSERT_TRUE(doc.Parse(R"({"libraries":[
        {"name":"org.lwjgl:lwjgl:3.3.1"},
        {"name":"z:last:2"},
        {"name":"org.lwjgl:lwjgl:3.3.1:natives-windows","rules":[{"action":"allow","os":{"name":"windows"}}]}
    ]})"));
    const std::vector<LibraryEntry> entries = ListManifestLibraries(doc, WindowsConventions());
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].relativePath, R"(org\lwjgl\lwjgl\3.3.1\lwjgl-3.3.1.jar)");
    EXPECT_EQ(entries[1].relativePath, R"(z\last\2\last-2.jar)");
    EXPECT_EQ(entries[2].name, "org.lwjgl:lwjgl:3.3.1:natives-windows");
    EXPECT_EQ(entries[2].relativePath, entries[0].relativePath);
}

// The child is read first and its inheritsFrom is followed to the parent. s:shared:1, listed by
// both, therefore appears twice: once in the child's position and once in the parent's.
TEST(CollectLibraries, ChildFirstThenParentWithoutDeduplication) {
    TemporaryDirectory dir;
    WriteManifest(
        dir.Path(), "child",
        R"({"inheritsFrom":"parent","libraries":[{"name":"c:one:1"},{"name":"s:shared:1"}]})");
    WriteManifest(dir.Path(), "parent",
                  R"({"libraries":[{"name":"s:shared:1"},{"name":"p:two:2"}]})");
    const GameContext context{dir.Path(), &LinuxConventions()};
    const std::string base = dir.Path() + "/libraries/";
    EXPECT_EQ(
        CollectLibraries(context, "child"),
        (std::vector<std::string>{base + "c/one/1/one-1.jar", base + "s/shared/1/shared-1.jar",
                                  base + "s/shared/1/shared-1.jar", base + "p/two/2/two-2.jar"}));
}

// Eight names go in and four paths come out. Absent files and the directory are dropped, while the
// duplicate b:present:1 and the manifest order both stay.
TEST(ExistingLibraries, DropsMissingFilesAndDirectoriesKeepsOrder) {
    TemporaryDirectory dir;
    // "a" is missing as a folder, with more below it; "ab" beside it is not.
    WriteManifest(dir.Path(), "v", R"({"libraries":[
        {"name":"b:present:1"},{"name":"a:missing:1"},{"name":"d:isdir:1"},{"name":"b:present:1"},
        {"name":"a:missing:2"},{"name":"ab:beside:1"},{"name":"b:gone:1"},{"name":"c:also:2"}
    ]})");
    TouchLibrary(dir.Path(), "b/present/1/present-1.jar");
    TouchLibrary(dir.Path(), "c/also/2/also-2.jar");
    TouchLibrary(dir.Path(), "ab/beside/1/beside-1.jar");
    // The jar path itself is created as a directory, so ExistingLibraries must ask whether the
    // path is a file and not merely whether it exists.
    std::filesystem::create_directories(dir.Path() + "/libraries/d/isdir/1/isdir-1.jar");
    const GameContext context{dir.Path(), &LinuxConventions()};
    const std::string base = dir.Path() + "/libraries/";
    EXPECT_EQ(ExistingLibraries(context, "v"),
              (std::vector<std::string>{
                  base + "b/present/1/present-1.jar", base + "b/present/1/present-1.jar",
                  base + "ab/beside/1/beside-1.jar", base + "c/also/2/also-2.jar"}));
}

// The context names a Windows game folder that is not on this machine. OntoDirectory maps it onto
// the real temporary folder for the existence checks, while the paths returned keep the Windows
// text form. Only a:b:1 was touched, so x:y:2 is dropped.
TEST(ExistingLibraries, WindowsTextFormMappedOntoRealDirectory) {
    TemporaryDirectory dir;
    WriteManifest(dir.Path(), "v", R"({"libraries":[{"name":"a:b:1"},{"name":"x:y:2"}]})");
    TouchLibrary(dir.Path(), "a/b/1/b-1.jar");
    const GameContext context{R"(D:\MC\.minecraft)", &WindowsConventions()};
    EXPECT_EQ(ExistingLibraries(context, "v", OntoDirectory(context, dir.Path())),
              std::vector<std::string>{R"(D:\MC\.minecraft\libraries\a\b\1\b-1.jar)"});
}

struct ClasspathCase {
    const char* name;
    std::vector<std::string> paths;
    bool windows;
    std::string expected;
};

class ClasspathTextCases : public ::testing::TestWithParam<ClasspathCase> {};

// Each path is wrapped in double quotes, and an embedded double quote is escaped with a backslash.
// The separator (';' on Windows, ':' on Linux) follows every path, the last included. Two Linux
// paths give "/g/a.jar":"/g/b.jar":, and an empty list gives empty text.
TEST_P(ClasspathTextCases, QuotesEachPathAndEndsEachWithSeparator) {
    const PlatformConventions& conventions =
        GetParam().windows ? WindowsConventions() : LinuxConventions();
    EXPECT_EQ(ClasspathText(GetParam().paths, conventions), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ClasspathTextCases,
    ::testing::Values(
        ClasspathCase{"None", {}, true, ""},
        ClasspathCase{"Windows", {R"(D:\a.jar)", R"(D:\b.jar)"}, true, R"("D:\a.jar";"D:\b.jar";)"},
        ClasspathCase{"Linux", {"/g/a.jar", "/g/b.jar"}, false, R"("/g/a.jar":"/g/b.jar":)"},
        ClasspathCase{"SpaceInPath", {"/my games/a.jar"}, false, R"("/my games/a.jar":)"},
        ClasspathCase{"QuoteInPathEscaped", {R"(/g"x/a.jar)"}, false, R"("/g\"x/a.jar":)"}),
    [](const ::testing::TestParamInfo<ClasspathCase>& info) {
        return std::string(info.param.name);
    });

}  // namespace
}  // namespace tavrin
