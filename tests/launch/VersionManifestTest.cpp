/*
 * Tests of how a version's manifests, stored as versions/<id>/<id>.json and linked by
 * inheritsFrom, are read and combined. MergeGameArguments, ResolveVersionChain and
 * LaunchManifests::Load are tolerant: missing or malformed files contribute nothing, and a loop
 * ends the walk. LaunchManifests::Resolve is strict and returns an error that names the version,
 * the file and the cause. Values such as the main class, the assets and the Java version come from
 * the nearest manifest in the chain that holds them, with an empty text counting as absent.
 * ReadManifest turns a missing file, or a directory in its place, into a document that holds
 * nothing.
 */
#include "launch/VersionManifest.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "LaunchCoreTestSupport.h"

namespace tavrin {
namespace {

using testing::TemporaryDirectory;
using testing::WriteManifest;

// Every test resolves versions below the scratch directory with the Linux conventions.
GameContext LinuxContext(const TemporaryDirectory& dir) {
    return GameContext{dir.Path(), &LinuxConventions()};
}

struct MergeCase {
    const char* name;
    std::string selected;               // manifest of version "v"
    std::optional<std::string> parent;  // manifest of version "p", when written
    // expected is the merged argument text, with words joined by single spaces.
    std::string expected;
};

class MergeGameArgumentsCases : public ::testing::TestWithParam<MergeCase> {};

// Only "v" is merged; "p" exists only for rows that give a parent, so a row whose manifest names p
// without one tests a missing parent.
TEST_P(MergeGameArgumentsCases, MergesWordsOfTheChain) {
    TemporaryDirectory dir;
    WriteManifest(dir.Path(), "v", GetParam().selected);
    if (GetParam().parent) {
        WriteManifest(dir.Path(), "p", *GetParam().parent);
    }
    EXPECT_EQ(MergeGameArguments(LinuxContext(dir), "v"), GetParam().expected);
}

// Traced rows: "--tweakClass A --tweakClass B" keeps the name once and gives "--tweakClass A B". A
// parent's "--username ${auth_player_name}", already present in the child with the same value,
// adds nothing, so only the child's --tweakClass T follows it. Child words come before parent
// words, and legacy minecraftArguments come before the modern game array.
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

// An unknown version gives empty text rather than an error.
TEST(MergeGameArguments, MissingManifestGivesEmptyText) {
    TemporaryDirectory dir;
    EXPECT_EQ(MergeGameArguments(LinuxContext(dir), "absent"), "");
}

struct ChainCase {
    const char* name;
    std::string selected;
    // expected lists ids from the selected version outward.
    VersionChain expected;
};

class ResolveVersionChainCases : public ::testing::TestWithParam<ChainCase> {};

// Every row shares p inheriting from g, and the free function and LaunchManifests::Load must agree
// on the chain.
TEST_P(ResolveVersionChainCases, FollowsEveryParent) {
    TemporaryDirectory dir;
    WriteManifest(dir.Path(), "v", GetParam().selected);
    WriteManifest(dir.Path(), "p", R"({"inheritsFrom":"g","minecraftArguments":"--p 1"})");
    WriteManifest(dir.Path(), "g", R"({"minecraftArguments":"--g 1"})");
    EXPECT_EQ(ResolveVersionChain(LinuxContext(dir), "v"), GetParam().expected);
    EXPECT_EQ(LaunchManifests::Load(LinuxContext(dir), "v").Chain(), GetParam().expected);
}

// A parent that is named but not installed still appears, as in {"v", "gone"}. An empty or null
// inheritsFrom, a malformed file and an id already in the chain each end the walk, so v inheriting
// from v gives only {"v"}.
INSTANTIATE_TEST_SUITE_P(
    Table, ResolveVersionChainCases,
    ::testing::Values(ChainCase{"NoParent", R"({"id":"v"})", {"v"}},
                      ChainCase{"ParentAndGrandparent", R"({"inheritsFrom":"p"})", {"v", "p", "g"}},
                      ChainCase{"EmptyInheritsFrom", R"({"inheritsFrom":""})", {"v"}},
                      ChainCase{"NullInheritsFrom", R"({"inheritsFrom":null})", {"v"}},
                      ChainCase{"MissingParentStays", R"({"inheritsFrom":"gone"})", {"v", "gone"}},
                      ChainCase{"Malformed", R"({"inheritsFrom":"p")", {"v"}},
                      ChainCase{"LoopEndsTheWalk", R"({"inheritsFrom":"v"})", {"v"}}),
    [](const ::testing::TestParamInfo<ChainCase>& info) { return std::string(info.param.name); });

TEST(ResolveVersionChain, ChainOfThreeMergesParentWordsAfterTheChilds) {
    TemporaryDirectory dir;
    WriteManifest(dir.Path(), "v", R"({"inheritsFrom":"p","minecraftArguments":"--v 1"})");
    WriteManifest(dir.Path(), "p", R"({"inheritsFrom":"g","minecraftArguments":"--p 2"})");
    WriteManifest(dir.Path(), "g", R"({"minecraftArguments":"--g 3"})");
    EXPECT_EQ(ResolveVersionChain(LinuxContext(dir), "v"), (VersionChain{"v", "p", "g"}));
    // Each manifest's words appear in chain order, nearest first.
    EXPECT_EQ(MergeGameArguments(LinuxContext(dir), "v"), "--v 1 --p 2 --g 3");
}

// A chain that cannot be launched says which version and file, and where.
struct ChainErrorCase {
    const char* name;
    std::vector<std::pair<std::string, std::string>> manifests;  // id, text
    // Each piece must appear somewhere in the error's description; their order is not checked.
    std::vector<std::string> expectedPieces;
};

class ResolveChainErrors : public ::testing::TestWithParam<ChainErrorCase> {};

TEST_P(ResolveChainErrors, NameTheCause) {
    TemporaryDirectory dir;
    for (const auto& [id, text] : GetParam().manifests) {
        WriteManifest(dir.Path(), id, text);
    }
    // Unlike Load, Resolve fails on anything that would stop a launch, so every row must give an
    // error.
    const Result<LaunchManifests> resolved = LaunchManifests::Resolve(LinuxContext(dir), "v");
    ASSERT_FALSE(resolved.Ok());
    const std::string said = resolved.GetError().Describe();
    for (const std::string& piece : GetParam().expectedPieces) {
        // The streamed message names the missing piece and shows the whole text.
        EXPECT_NE(said.find(piece), std::string::npos) << piece << " not in: " << said;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, ResolveChainErrors,
    ::testing::Values(
        ChainErrorCase{"SelectedMissing", {}, {"unknown version \"v\"", "versions/v/v.json"}},
        ChainErrorCase{"BrokenJsonNamesLineAndColumn",
                       {{"v", "{\n  \"id\": \"v\",\n  \"mainClass\": \"M\"\n  \"x\": 1\n}"}},
                       {"version \"v\"", "not valid JSON at line 4, column 3", "v/v.json"}},
        ChainErrorCase{"BrokenParent",
                       {{"v", R"({"inheritsFrom":"p"})"}, {"p", R"({"id":"p",})"}},
                       {"version \"p\"", "not valid JSON at line 1, column 11", "p/p.json"}},
        ChainErrorCase{"ParentNotInstalled",
                       {{"v", R"({"inheritsFrom":"p"})"}, {"p", R"({"inheritsFrom":"gone"})"}},
                       {"version \"p\" inherits from \"gone\", which is not installed",
                        "versions/gone/gone.json"}},
        ChainErrorCase{"LoopNamesItsVersions",
                       {{"v", R"({"inheritsFrom":"p"})"},
                        {"p", R"({"inheritsFrom":"q"})"},
                        {"q", R"({"inheritsFrom":"p"})"}},
                       {"loop", "v -> p -> q -> p"}},
        ChainErrorCase{"SelfLoop", {{"v", R"({"inheritsFrom":"v"})"}}, {"loop", "v -> v"}},
        ChainErrorCase{"NotAnObject", {{"v", "[1, 2]"}}, {"not a JSON object"}},
        // Names that would lead the launch out of versions/ are refused before any read.
        ChainErrorCase{"ParentLeavesVersions",
                       {{"v", R"({"mainClass":"M","inheritsFrom":"../../etc"})"}},
                       {"version \"v\" names a parent", "\"../../etc\"", "refused"}},
        ChainErrorCase{"ParentAbsolute",
                       {{"v", R"({"mainClass":"M","inheritsFrom":"/etc"})"}},
                       {"version \"v\" names a parent", "\"/etc\""}},
        ChainErrorCase{"JarLeavesVersions",
                       {{"v", R"({"mainClass":"M","jar":"../../../../etc/passwd"})"}},
                       {"version \"v\"", "client jar", "\"../../../../etc/passwd\""}},
        ChainErrorCase{"JarDriveLetter",
                       {{"v", R"({"mainClass":"M","jar":"C:\\evil"})"}},
                       {"version \"v\"", "client jar", "refused"}},
        ChainErrorCase{"JarNotText",
                       {{"v", R"({"mainClass":"M","jar":["x"]})"}},
                       {"\"jar\" of version \"v\" is not a text"}},
        // Java never starts with an empty main class or the text of an object.
        ChainErrorCase{"NoMainClass",
                       {{"v", R"({"id":"v"})"}},
                       {"version \"v\"", "\"mainClass\"", "cannot be started"}},
        ChainErrorCase{"MainClassObject",
                       {{"v", R"({"mainClass":{"name":"M"},"inheritsFrom":"p"})"},
                        {"p", R"({"mainClass":"Vanilla"})"}},
                       {"\"mainClass\" of version \"v\" is not a text"}},
        ChainErrorCase{
            "MainClassEmptyThroughout",
            {{"v", R"({"mainClass":"","inheritsFrom":"p"})"}, {"p", R"({"mainClass":""})"}},
            {"no manifest of version \"v\" names a \"mainClass\""}}),
    [](const ::testing::TestParamInfo<ChainErrorCase>& info) {
        return std::string(info.param.name);
    });

// mainClass and javaVersion come from p even though g also has them, while type and jar exist only
// in g. The chain counts as modern with only p holding an arguments block.
TEST(ResolveVersionChain, ModernValuesComeFromTheNearestManifest) {
    TemporaryDirectory dir;
    WriteManifest(dir.Path(), "v", R"({"inheritsFrom":"p","logging":{}})");
    WriteManifest(dir.Path(), "p",
                  R"({"inheritsFrom":"g","mainClass":"Loader","javaVersion":{"majorVersion":17},)"
                  R"("arguments":{"jvm":["-Dp"]}})");
    WriteManifest(dir.Path(), "g",
                  R"({"mainClass":"Vanilla","type":"release","jar":"g",)"
                  R"("javaVersion":{"majorVersion":8},"logging":{"client":{"argument":"x"}}})");
    const Result<LaunchManifests> resolved = LaunchManifests::Resolve(LinuxContext(dir), "v");
    // On failure the assert prints the error's description, so a broken fixture shows its cause.
    ASSERT_TRUE(resolved.Ok()) << resolved.GetError().Describe();
    const LaunchManifests& chain = resolved.Value();
    EXPECT_EQ(chain.Chain(), (VersionChain{"v", "p", "g"}));
    EXPECT_TRUE(chain.IsModern());
    EXPECT_EQ(MainClass(chain), "Loader");
    EXPECT_EQ(RequiredJavaMajor(chain), 17);
    EXPECT_EQ(chain.Nearest("type"), "release");
    EXPECT_EQ(chain.ClientJarId(), "g");
    // A loader's empty logging block does not hide the root's.
    EXPECT_EQ(LoggingClient(chain), R"({"argument":"x"})");
}

// A missing file gives an empty document whose root is not an object, so counts are 0 and no key
// exists.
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
    // The literal is split after \xFF so that the hex escape does not also swallow the b that
    // follows it.
    WriteManifest(dir.Path(), "v",
                  "{\"mainClass\":\"a\xFF"
                  "b\"}");
    const JsonDocument doc = ReadManifest(LinuxContext(dir), "v");
    // The invalid byte comes back as a three-byte sequence in its place, with a and b kept around
    // it.
    EXPECT_EQ(doc.GetText("mainClass"),
              "a\xEF\xBF\xBD"
              "b");
}

// Text that is already valid multi-byte UTF-8 must pass through byte for byte.
TEST(ReadManifest, ValidUtf8TextComesBackUnchanged) {
    TemporaryDirectory dir;
    WriteManifest(dir.Path(), "v", "{\"assets\":\"资源\",\"mainClass\":\"a\"}");
    const JsonDocument doc = ReadManifest(LinuxContext(dir), "v");
    EXPECT_EQ(doc.GetText("assets"), "资源");
    EXPECT_EQ(doc.GetText("mainClass"), "a");
}

TEST(ReadManifest, ManifestLargerThanOneReadBlockIsReadWhole) {
    TemporaryDirectory dir;
    // 300 KiB of padding spans more than one read block, and mainClass sits after it, so a read
    // that stopped early would miss it.
    const std::string padding(300 * 1024, 'x');
    WriteManifest(dir.Path(), "v",
                  "{\"pad\":\"" + padding + "\",\"mainClass\":\"after.the.padding.Main\"}");
    const JsonDocument doc = ReadManifest(LinuxContext(dir), "v");
    EXPECT_EQ(doc.GetText("pad").size(), padding.size());
    EXPECT_EQ(doc.GetText("mainClass"), "after.the.padding.Main");
}

TEST(ReadManifest, DirectoryInPlaceOfFileReadsAsNothing) {
    TemporaryDirectory dir;
    // A directory stands at the manifest's path, and it must read like a missing file.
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

// p is always written, but only rows whose v inherits from it can take values from it.
TEST_P(SelectedValuesCases, AssetsAndMainClassFromTheNearestManifest) {
    TemporaryDirectory dir;
    WriteManifest(dir.Path(), "v", GetParam().selected);
    WriteManifest(dir.Path(), "p", R"({"assets":"1.12","mainClass":"ParentMain"})");
    const LaunchManifests manifests = LaunchManifests::Load(LinuxContext(dir), "v");
    EXPECT_EQ(AssetIndexName(manifests), GetParam().expectedAssets);
    EXPECT_EQ(MainClass(manifests), GetParam().expectedMainClass);
}

// An empty text counts as absent: with assets set to "" and no mainClass in v, both values come
// from p, giving 1.12 and ParentMain.
INSTANTIATE_TEST_SUITE_P(
    Table, SelectedValuesCases,
    ::testing::Values(
        AssetsCase{"OwnValues", R"({"inheritsFrom":"p","assets":"5","mainClass":"M"})", "5", "M"},
        AssetsCase{"ParentAssets", R"({"inheritsFrom":"p","mainClass":"M"})", "1.12", "M"},
        AssetsCase{"EmptyValuesFallBack", R"({"inheritsFrom":"p","assets":""})", "1.12",
                   "ParentMain"},
        AssetsCase{"NoParentNoAssets", R"({"mainClass":"M"})", "", "M"}),
    [](const ::testing::TestParamInfo<AssetsCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tavrin
