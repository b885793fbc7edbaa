#include "launch/VersionManifest.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "LaunchCoreTestSupport.h"

namespace tavrin {
namespace {

using testing::TemporaryDirectory;
using testing::WriteManifest;

GameContext LinuxContext(const TemporaryDirectory& dir) {
    return GameContext{dir.Path(), &LinuxConventions()};
}

struct MergeCase {
    const char* name;
    std::string selected;               // manifest of version "v"
    std::optional<std::string> parent;  // manifest of version "p", when written
    std::string expected;
};

class MergeGameArgumentsCases : public ::testing::TestWithParam<MergeCase> {};

TEST_P(MergeGameArgumentsCases, MergesWordsOfTheChain) {
    TemporaryDirectory dir;
    WriteManifest(dir.Path(), "v", GetParam().selected);
    if (GetParam().parent) {
        WriteManifest(dir.Path(), "p", *GetParam().parent);
    }
    EXPECT_EQ(MergeGameArguments(LinuxContext(dir), "v"), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, MergeGameArgumentsCases,
    ::testing::Values(
        MergeCase{"LegacyTemplateOnly",
                  R"({"minecraftArguments":"--username ${auth_player_name}"})", std::nullopt,
                  "--username ${auth_player_name}"},
        MergeCase{"BothFormsLegacyFirst",
                  R"({"minecraftArguments":"--a 1","arguments":{"game":["--b","2"]}})",
                  std::nullopt, "--a 1 --b 2"},
        MergeCase{
            "ChildRepeatingParentPlusTweakClass",
            R"({"inheritsFrom":"p","minecraftArguments":"--username ${auth_player_name} --tweakClass T"})",
            R"({"minecraftArguments":"--username ${auth_player_name}"})",
            "--username ${auth_player_name} --tweakClass T"},
        MergeCase{"ParentWordsAfterChildWords",
                  R"({"inheritsFrom":"p","arguments":{"game":["--launchTarget","fmlclient"]}})",
                  R"({"arguments":{"game":["--username","${auth_player_name}"]}})",
                  "--launchTarget fmlclient --username ${auth_player_name}"},
        MergeCase{"RuleObjectsPassedOverWhenTextsExist",
                  R"({"arguments":{"game":["--username","${auth_player_name}",)"
                  R"({"rules":[],"value":["--width","${resolution_width}"]}]}})",
                  std::nullopt, "--username ${auth_player_name}"},
        MergeCase{"OnlyRulesGiveFirstValueOfArrays",
                  R"({"arguments":{"game":[{"value":["--demo","x"]},{"value":"--fullscreen"}]}})",
                  std::nullopt, "--demo"},
        MergeCase{"RepeatedOptionNameKeptOnceWithBothValues",
                  R"({"minecraftArguments":"--tweakClass A --tweakClass B"})", std::nullopt,
                  "--tweakClass A B"},
        MergeCase{"SpacesCollapseAndTrim", R"({"minecraftArguments":"  --a   1  --b 2  "})",
                  std::nullopt, "--a 1 --b 2"},
        MergeCase{"LetterCaseMatters", R"({"minecraftArguments":"--x X --X x"})", std::nullopt,
                  "--x X --X x"},
        MergeCase{"MissingParentContributesNothing",
                  R"({"inheritsFrom":"p","minecraftArguments":"--a 1"})", std::nullopt, "--a 1"},
        MergeCase{"NoArgumentsAnywhere", R"({"mainClass":"M"})", R"({"libraries":[]})", ""},
        MergeCase{"EmptyGameArrayOnChildParentSupplies",
                  R"({"inheritsFrom":"p","arguments":{"game":[]}})",
                  R"({"minecraftArguments":"--a 1"})", "--a 1"},
        MergeCase{"MalformedSelectedManifest", R"({"minecraftArguments":"--a 1")", std::nullopt,
                  ""},
        MergeCase{"ByteOrderMarkIsSkipped", "\xEF\xBB\xBF{\"minecraftArguments\":\"--a 1\"}",
                  std::nullopt, "--a 1"}),
    [](const ::testing::TestParamInfo<MergeCase>& info) { return std::string(info.param.name); });

TEST(MergeGameArguments, MissingManifestGivesEmptyText) {
    TemporaryDirectory dir;
    EXPECT_EQ(MergeGameArguments(LinuxContext(dir), "absent"), "");
}

struct ChainCase {
    const char* name;
    std::string selected;
    VersionChain expected;
};

class ResolveVersionChainCases : public ::testing::TestWithParam<ChainCase> {};

TEST_P(ResolveVersionChainCases, FollowsOneParentAtMost) {
    TemporaryDirectory dir;
    WriteManifest(dir.Path(), "v", GetParam().selected);
    WriteManifest(dir.Path(), "p", R"({"inheritsFrom":"g","minecraftArguments":"--p 1"})");
    WriteManifest(dir.Path(), "g", R"({"minecraftArguments":"--g 1"})");
    EXPECT_EQ(ResolveVersionChain(LinuxContext(dir), "v"), GetParam().expected);
    EXPECT_EQ(LaunchManifests::Load(LinuxContext(dir), "v").Chain(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ResolveVersionChainCases,
    ::testing::Values(ChainCase{"NoParent", R"({"id":"v"})", {"v"}},
                      ChainCase{"Parent", R"({"inheritsFrom":"p"})", {"v", "p"}},
                      ChainCase{"EmptyInheritsFrom", R"({"inheritsFrom":""})", {"v"}},
                      ChainCase{"NullInheritsFrom", R"({"inheritsFrom":null})", {"v"}},
                      ChainCase{"MissingParentStays", R"({"inheritsFrom":"gone"})", {"v", "gone"}},
                      ChainCase{"Malformed", R"({"inheritsFrom":"p")", {"v"}}),
    [](const ::testing::TestParamInfo<ChainCase>& info) { return std::string(info.param.name); });

TEST(ResolveVersionChain, ChainOfThreeReadsOnlyTwo) {
    TemporaryDirectory dir;
    WriteManifest(dir.Path(), "v", R"({"inheritsFrom":"p","minecraftArguments":"--v 1"})");
    WriteManifest(dir.Path(), "p", R"({"inheritsFrom":"g","minecraftArguments":"--p 2"})");
    WriteManifest(dir.Path(), "g", R"({"minecraftArguments":"--g 3"})");
    EXPECT_EQ(ResolveVersionChain(LinuxContext(dir), "v"), (VersionChain{"v", "p"}));
    EXPECT_EQ(MergeGameArguments(LinuxContext(dir), "v"), "--v 1 --p 2");
}

TEST(ReadManifest, MissingFileGivesDocumentThatHoldsNothing) {
    TemporaryDirectory dir;
    const JsonDocument doc = ReadManifest(LinuxContext(dir), "absent");
    EXPECT_NE(doc.TypeOf(""),
              JsonValueType::Object);  // not even the empty object of a new document
    EXPECT_EQ(doc.Count("libraries"), 0);
    EXPECT_FALSE(doc.Exists("inheritsFrom"));
}

TEST(ReadManifest, InvalidUtf8IsReplacedNotDropped) {
    TemporaryDirectory dir;
    WriteManifest(dir.Path(), "v",
                  "{\"mainClass\":\"a\xFF"
                  "b\"}");
    const JsonDocument doc = ReadManifest(LinuxContext(dir), "v");
    EXPECT_EQ(doc.GetText("mainClass"),
              "a\xEF\xBF\xBD"
              "b");
}

TEST(ReadManifest, ValidUtf8TextComesBackUnchanged) {
    TemporaryDirectory dir;
    WriteManifest(dir.Path(), "v", "{\"assets\":\"资源\",\"mainClass\":\"a\"}");
    const JsonDocument doc = ReadManifest(LinuxContext(dir), "v");
    EXPECT_EQ(doc.GetText("assets"), "资源");
    EXPECT_EQ(doc.GetText("mainClass"), "a");
}

TEST(ReadManifest, ManifestLargerThanOneReadBlockIsReadWhole) {
    TemporaryDirectory dir;
    const std::string padding(300 * 1024, 'x');
    WriteManifest(dir.Path(), "v",
                  "{\"pad\":\"" + padding + "\",\"mainClass\":\"after.the.padding.Main\"}");
    const JsonDocument doc = ReadManifest(LinuxContext(dir), "v");
    EXPECT_EQ(doc.GetText("pad").size(), padding.size());
    EXPECT_EQ(doc.GetText("mainClass"), "after.the.padding.Main");
}

TEST(ReadManifest, DirectoryInPlaceOfFileReadsAsNothing) {
    TemporaryDirectory dir;
    std::filesystem::create_directories(std::filesystem::path(dir.Path()) / "versions" / "v" /
                                        "v.json");
    const JsonDocument doc = ReadManifest(LinuxContext(dir), "v");
    EXPECT_NE(doc.TypeOf(""),
              JsonValueType::Object);  // not even the empty object of a new document
}

struct AssetsCase {
    const char* name;
    std::string selected;
    std::string expectedAssets;
    std::string expectedMainClass;
};

class SelectedValuesCases : public ::testing::TestWithParam<AssetsCase> {};

TEST_P(SelectedValuesCases, AssetsFallBackToParentMainClassDoesNot) {
    TemporaryDirectory dir;
    WriteManifest(dir.Path(), "v", GetParam().selected);
    WriteManifest(dir.Path(), "p", R"({"assets":"1.12","mainClass":"ParentMain"})");
    const LaunchManifests manifests = LaunchManifests::Load(LinuxContext(dir), "v");
    EXPECT_EQ(AssetIndexName(manifests), GetParam().expectedAssets);
    EXPECT_EQ(MainClass(manifests), GetParam().expectedMainClass);
}

INSTANTIATE_TEST_SUITE_P(
    Table, SelectedValuesCases,
    ::testing::Values(
        AssetsCase{"OwnValues", R"({"inheritsFrom":"p","assets":"5","mainClass":"M"})", "5", "M"},
        AssetsCase{"ParentAssets", R"({"inheritsFrom":"p","mainClass":"M"})", "1.12", "M"},
        AssetsCase{"EmptyAssetsFallBack", R"({"inheritsFrom":"p","assets":""})", "1.12", ""},
        AssetsCase{"NoParentNoAssets", R"({"mainClass":"M"})", "", "M"}),
    [](const ::testing::TestParamInfo<AssetsCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tavrin
