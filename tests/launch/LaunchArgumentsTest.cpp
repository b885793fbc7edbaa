/*
 * Checks how a launch command line is built from a version manifest and a LaunchRequest, and the
 * helpers behind it: GameArgumentTail, FillPlaceholders, RandomText and LaunchTitle. Each
 * end-to-end test writes manifests and empty library jars into a TemporaryDirectory and names a
 * game directory and path conventions in a GameContext. It then compares BuildLaunchArguments'
 * text, or its SplitCommandLine split, with the exact expected text. In the Windows-form tests the
 * context names a Windows directory and OntoDirectory's result is also passed, so libraries are
 * found in the temporary folder while printed paths use the context's directory. Table-driven
 * suites vary one input of a shared worked example at a time.
 */
#include "launch/LaunchArguments.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include "LaunchCoreTestSupport.h"
#include "common/Text.h"
#include "launch/SplitCommandLine.h"

namespace tavrin {
namespace {

using testing::TemporaryDirectory;
using testing::TouchLibrary;
using testing::WriteManifest;

// The three placeholders the worked examples fill: the player name, the launcher title and the
// user type.
constexpr const char* kExampleTemplate =
    "--username ${auth_player_name} --version ${version_name} --userType ${user_type}";

// The inputs of the worked example: one version without a parent, one existing library.
LaunchRequest ExampleRequest() {
    // Every field here shows up in the expected text: maxMemoryMb becomes -Xmx2048m, jvmOptions
    // leads the line, and height, width and a port-less server address produce the tail with the
    // default port 25565.
    LaunchRequest request;
    request.versionId = "1.12.2";
    request.javaPath = "/usr/bin/java";
    request.playerName = "Steve";
    request.maxMemoryMb = "2048";
    request.jvmOptions = "-Xmn128m";
    request.windowHeight = "480";
    request.windowWidth = "854";
    request.serverAddress = "192.0.2.7";
    // LaunchTitle turns this into "Mirelt - Module Launcher", which appears quoted wherever
    // ${version_name} is filled.
    request.launcherName = "Mirelt";
    request.logName = "Mireltlog";
    return request;
}

void WriteExampleGame(const std::string& gameDirectory, const std::string& argumentTemplate) {
    // Library names are group:artifact:version and map to libraries/a/b/1/b-1.jar; only a:b:1 gets
    // a file, and the expected classpath shows that gone:c:2, having none, is left out.
    WriteManifest(gameDirectory, "1.12.2",
                  R"({"id":"1.12.2","mainClass":"net.minecraft.client.main.Main","assets":"1.12",)"
                  R"("minecraftArguments":")" +
                      argumentTemplate +
                      R"(","libraries":[{"name":"a:b:1"},{"name":"gone:c:2"}]})");
    // Creates the one library jar that must exist for a:b:1 to reach the -cp list.
    TouchLibrary(gameDirectory, "a/b/1/b-1.jar");
}

// The doubled spaces are part of the expected text: one pair after the JVM options and the pairs
// the size and server tail opens with.
TEST(BuildLaunchArguments, WorkedExampleInWindowsForm) {
    TemporaryDirectory dir;
    WriteExampleGame(dir.Path(), kExampleTemplate);
    // Paths print with backslashes and ';' between classpath entries, under this directory, while
    // the files are read from dir through OntoDirectory.
    const GameContext context{R"(D:\MC\.minecraft)", &WindowsConventions()};
    const std::string text =
        BuildLaunchArguments(context, ExampleRequest(), OntoDirectory(context, dir.Path()));
    EXPECT_EQ(
        text,
        R"(-Xmn128m  -XX:+UseG1GC -Xmx2048m -Dfml.ignoreInvalidMinecraftCertificates=true )"
        R"(-Dfml.ignorePatchDiscrepancies=true -Djava.library.path="D:\MC\.minecraft\$natives" )"
        R"(-cp "D:\MC\.minecraft\libraries\a\b\1\b-1.jar";"D:\MC\.minecraft\versions\1.12.2\1.12.2.jar" )"
        R"(net.minecraft.client.main.Main --username Steve --version "Mirelt - Module Launcher" )"
        R"(--userType mojang  --height 480 --width 854  --server 192.0.2.7 --port 25565)");
}

TEST(BuildLaunchArguments, WorkedExampleInLinuxForm) {
    TemporaryDirectory dir;
    WriteExampleGame(dir.Path(), kExampleTemplate);
    const GameContext context{dir.Path(), &LinuxConventions()};
    const std::string& g = dir.Path();
    // Without the third argument the context's own directory is both read and printed, so the
    // context must name the temporary folder here.
    const std::string text = BuildLaunchArguments(context, ExampleRequest());
    EXPECT_EQ(text,
              "-Xmn128m  -XX:+UseG1GC -Xmx2048m -Dfml.ignoreInvalidMinecraftCertificates=true "
              "-Dfml.ignorePatchDiscrepancies=true -Djava.library.path=\"" +
                  g + "/$natives\" -cp \"" + g + "/libraries/a/b/1/b-1.jar\":\"" + g +
                  "/versions/1.12.2/1.12.2.jar\" net.minecraft.client.main.Main --username Steve "
                  "--version \"Mirelt - Module Launcher\" --userType mojang  --height 480 "
                  "--width 854  --server 192.0.2.7 --port 25565");
    // The split shows the quoting at work: quotes vanish, and the separately quoted classpath
    // entries with the ':' between them join into one argument, as does -Djava.library.path with
    // its quoted value.
    EXPECT_EQ(SplitCommandLine(text),
              (std::vector<std::string>{
                  "-Xmn128m",
                  "-XX:+UseG1GC",
                  "-Xmx2048m",
                  "-Dfml.ignoreInvalidMinecraftCertificates=true",
                  "-Dfml.ignorePatchDiscrepancies=true",
                  "-Djava.library.path=" + g + "/$natives",
                  "-cp",
                  g + "/libraries/a/b/1/b-1.jar:" + g + "/versions/1.12.2/1.12.2.jar",
                  "net.minecraft.client.main.Main",
                  "--username",
                  "Steve",
                  "--version",
                  "Mirelt - Module Launcher",
                  "--userType",
                  "mojang",
                  "--height",
                  "480",
                  "--width",
                  "854",
                  "--server",
                  "192.0.2.7",
                  "--port",
                  "25565"}));
}

// One change to the worked example's inputs and the exact text after the main class.
struct VariantCase {
    // Used as the gtest name of the case by the naming lambda at the instantiation, so it must be
    // a unique identifier.
    const char* name;
    std::string argumentTemplate;
    // Applied to a fresh ExampleRequest, so every row starts from the same inputs.
    std::function<void(LaunchRequest&)> change;
    // Everything after the first "net.minecraft.client.main.Main ": the filled template followed
    // directly by the size and server tail, with no separator between them.
    std::string expectedAfterMainClass;
};

class BuildLaunchArgumentsVariants : public ::testing::TestWithParam<VariantCase> {};

TEST_P(BuildLaunchArgumentsVariants, FillsGameArgumentsAndTail) {
    TemporaryDirectory dir;
    WriteExampleGame(dir.Path(), GetParam().argumentTemplate);
    const GameContext context{R"(D:\MC\.minecraft)", &WindowsConventions()};
    LaunchRequest request = ExampleRequest();
    GetParam().change(request);
    const std::string text =
        BuildLaunchArguments(context, request, OntoDirectory(context, dir.Path()));
    // The trailing space is part of the search, so the substring starts exactly at the first game
    // argument.
    const std::string mainClass = "net.minecraft.client.main.Main ";
    const std::size_t at = text.find(mainClass);
    ASSERT_NE(at, std::string::npos) << text;
    EXPECT_EQ(text.substr(at + mainClass.size()), GetParam().expectedAfterMainClass);
}

INSTANTIATE_TEST_SUITE_P(
    Table, BuildLaunchArgumentsVariants,
    ::testing::Values(
        VariantCase{"OnlyHeightGivesNoSize", "--username ${auth_player_name}",
                    [](LaunchRequest& r) {
                        // With width gone the size pair is dropped even though height remains, and
                        // with no server the tail is empty, leaving only the filled template.
                        r.windowWidth.clear();
                        r.serverAddress.clear();
                    },
                    "--username Steve"},
        VariantCase{"OnlyWidthGivesNoSize", "--username ${auth_player_name}",
                    [](LaunchRequest& r) { r.windowHeight.clear(); },
                    "--username Steve   --server 192.0.2.7 --port 25565"},
        VariantCase{"ServerWithPort", "--a b",
                    [](LaunchRequest& r) { r.serverAddress = "192.0.2.7:25570"; },
                    "--a b  --height 480 --width 854  --server 192.0.2.7 --port 25570"},
        VariantCase{"UpperCasePlaceholder", "--username ${AUTH_PLAYER_NAME} --t ${User_Type}",
                    [](LaunchRequest& r) {
                        // Letter case inside ${...} is ignored when matching, so
                        // ${AUTH_PLAYER_NAME} and ${User_Type} are still filled.
                        r.windowHeight.clear();
                        r.serverAddress.clear();
                    },
                    "--username Steve --t mojang"},
        VariantCase{
            "PathsAndAssets",
            "--gameDir ${game_directory} --assetsDir ${assets_root} --legacy ${game_assets} "
            "--assetIndex ${assets_index_name}",
            [](LaunchRequest& r) {
                // Directory values come quoted, assets_index_name comes bare from the manifest's
                // assets field, and game_assets equals assets_root because no
                // assets/virtual/legacy folder exists.
                r.windowHeight.clear();
                r.serverAddress.clear();
            },
            R"(--gameDir "D:\MC\.minecraft" --assetsDir "D:\MC\.minecraft\assets" )"
            R"(--legacy "D:\MC\.minecraft\assets" --assetIndex 1.12)"},
        VariantCase{"UnknownPlaceholdersStay", "--width ${resolution_width} --clientId ${clientid}",
                    [](LaunchRequest& r) {
                        // Placeholders outside the table of twelve, such as ${resolution_width}
                        // and ${clientid}, are left verbatim.
                        r.windowHeight.clear();
                        r.serverAddress.clear();
                    },
                    "--width ${resolution_width} --clientId ${clientid}"},
        VariantCase{"EmptyPropertiesBecomeBraces", "--userProperties ${user_properties}",
                    [](LaunchRequest& r) {
                        // An empty userProperties is filled as {}.
                        r.windowHeight.clear();
                        r.serverAddress.clear();
                    },
                    "--userProperties {}"},
        VariantCase{"EmptyLauncherName", "--version ${version_name} --versionType ${version_type}",
                    [](LaunchRequest& r) {
                        // With no launcher name LaunchTitle gives "Module Launcher", which fills
                        // both version_name and version_type.
                        r.launcherName.clear();
                        r.windowHeight.clear();
                        r.serverAddress.clear();
                    },
                    R"(--version "Module Launcher" --versionType "Module Launcher")"},
        VariantCase{"GivenTokenAndUuid", "${auth_uuid} ${auth_session} ${auth_access_token}",
                    [](LaunchRequest& r) {
                        // Both auth_session and auth_access_token take accessToken, and auth_uuid
                        // takes uuid, so given values are not replaced by random ones.
                        r.uuid = "0123abcd";
                        r.accessToken = "tok.en";
                        r.windowHeight.clear();
                        r.serverAddress.clear();
                    },
                    "0123abcd tok.en tok.en"}),
    [](const ::testing::TestParamInfo<VariantCase>& info) { return std::string(info.param.name); });

// Direct inputs to GameArgumentTail and its exact result, leading spaces included.
struct TailCase {
    const char* name;
    std::string height;
    std::string width;
    std::string server;
    std::string expected;
};

class GameArgumentTailCases : public ::testing::TestWithParam<TailCase> {};

TEST_P(GameArgumentTailCases, BuildsSizeAndServerOptions) {
    EXPECT_EQ(GameArgumentTail(GetParam().height, GetParam().width, GetParam().server),
              GetParam().expected);
}

// Worked rows: "a:b:25570" gives host a and port 25570; ":25570" gives server 25570 with the
// default port; "mc.example.org:" keeps the default port; a lone ":" leaves just two spaces;
// height or width alone adds nothing.
INSTANTIATE_TEST_SUITE_P(
    Table, GameArgumentTailCases,
    ::testing::Values(
        TailCase{"Nothing", "", "", "", ""},
        TailCase{"SizeOnly", "480", "854", "", "  --height 480 --width 854"},
        TailCase{"HeightOnly", "480", "", "", ""}, TailCase{"WidthOnly", "", "854", "", ""},
        TailCase{"HostOnly", "", "", "192.0.2.7", "   --server 192.0.2.7 --port 25565"},
        TailCase{"HostAndPort", "", "", "192.0.2.7:25570", "   --server 192.0.2.7 --port 25570"},
        TailCase{"ColonThenPort", "", "", ":25570", "   --server 25570 --port 25565"},
        TailCase{"HostThenColon", "", "",
                 "mc.example.org:", "   --server mc.example.org --port 25565"},
        TailCase{"TwoColons", "", "", "a:b:25570", "   --server a --port 25570"},
        TailCase{"OnlyColon", "", "", ":", "  "},
        TailCase{"SizeAndServer", "480", "854", "h:1",
                 "  --height 480 --width 854  --server h --port 1"}),
    [](const ::testing::TestParamInfo<TailCase>& info) { return std::string(info.param.name); });

// Values from outside the launcher reach the game as exactly one argument each, unchanged.
struct OutsideCase {
    const char* name;
    std::string playerName;
    std::string uuid;
    std::string token;
    std::string props;
};

class OutsideValuesCases : public ::testing::TestWithParam<OutsideCase> {};

// Each value must come back from SplitCommandLine as a single argument, byte for byte, whatever
// quotes, spaces, backslashes or placeholder text it holds.
TEST_P(OutsideValuesCases, EachArrivesAsOneUnchangedArgument) {
    TemporaryDirectory dir;
    WriteExampleGame(dir.Path(),
                     "--username ${auth_player_name} --uuid ${auth_uuid} "
                     "--accessToken ${auth_access_token} --session ${auth_session} "
                     "--userProperties ${user_properties} --userType ${user_type}");
    const GameContext context{dir.Path(), &LinuxConventions()};
    LaunchRequest request = ExampleRequest();
    request.playerName = GetParam().playerName;
    request.uuid = GetParam().uuid;
    request.accessToken = GetParam().token;
    request.userProperties = GetParam().props;
    // Clearing height and server empties the tail, so the split ends at the last template
    // argument.
    request.windowHeight.clear();
    request.serverAddress.clear();
    const std::vector<std::string> argv = SplitCommandLine(BuildLaunchArguments(context, request));
    // Comparison starts after the main class, so the JVM part of the line does not matter here.
    const auto main = std::find(argv.begin(), argv.end(), "net.minecraft.client.main.Main");
    ASSERT_NE(main, argv.end());
    // --session repeats the token because auth_session is filled from accessToken.
    EXPECT_EQ(
        std::vector<std::string>(main + 1, argv.end()),
        (std::vector<std::string>{"--username", GetParam().playerName, "--uuid", GetParam().uuid,
                                  "--accessToken", GetParam().token, "--session", GetParam().token,
                                  "--userProperties", GetParam().props, "--userType", "mojang"}));
}

// Rows holding placeholder text check that filled values are not searched again; others cover a
// token that looks like options, JSON, backslash runs before quotes, and tabs and newlines.
INSTANTIATE_TEST_SUITE_P(
    Table, OutsideValuesCases,
    ::testing::Values(
        OutsideCase{"Ordinary", "Steve", "0f1e2d3c", "abc.def", R"({})"},
        OutsideCase{"NameWithSpaceAndQuote", R"(Ste "ve" x)", "u", "t", R"({})"},
        OutsideCase{"UuidHoldingPlaceholder", "Steve", "${auth_uuid}", "${auth_player_name}",
                    "${user_type}"},
        OutsideCase{"NameHoldingPlaceholderIsNotSearchedAgain", "${auth_uuid}", "realuuid", "t",
                    "{}"},
        OutsideCase{"TokenStartingWithDashes", "Steve", "u", "--server evil.example", "{}"},
        OutsideCase{"JsonProperties", "Steve", "u", "t", R"({"lang":["zh"]})"},
        OutsideCase{"BackslashesBeforeQuotes", R"(a\\"b\)", R"(\")", R"(x\\)", R"({"p":"\\\""})"},
        OutsideCase{"TabsAndNewlines", "a\tb", "u\nv", "t", "{}"}),
    [](const ::testing::TestParamInfo<OutsideCase>& info) { return std::string(info.param.name); });

TEST(BuildLaunchArguments, EmptyTokenAndUuidBecomeTwoDifferentRandomTexts) {
    TemporaryDirectory dir;
    WriteExampleGame(dir.Path(), "--uuid ${auth_uuid} --accessToken ${auth_access_token}");
    const GameContext context{dir.Path(), &LinuxConventions()};
    LaunchRequest request = ExampleRequest();
    request.windowHeight.clear();
    request.serverAddress.clear();
    const std::vector<std::string> argv = SplitCommandLine(BuildLaunchArguments(context, request));
    // The template has four words, so the uuid is third from last and the token is last.
    ASSERT_GE(argv.size(), 4u);
    const std::string& uuid = argv[argv.size() - 3];
    const std::string& token = argv[argv.size() - 1];
    // Only the shape is checked, 32 digits or capitals, because the values are random; the
    // inequality then shows the two were drawn separately.
    const std::regex shape("[0-9A-Z]{32}");
    EXPECT_TRUE(std::regex_match(uuid, shape)) << uuid;
    EXPECT_TRUE(std::regex_match(token, shape)) << token;
    EXPECT_NE(uuid, token);
}

TEST(BuildLaunchArguments, NoGameArgumentsGivesFailureText) {
    TemporaryDirectory dir;
    WriteManifest(dir.Path(), "v", R"({"mainClass":"M","libraries":[{"name":"a:b:1"}]})");
    const GameContext context{dir.Path(), &LinuxConventions()};
    LaunchRequest request = ExampleRequest();
    request.versionId = "v";
    // A manifest without minecraftArguments yields kLaunchArgumentsFailure instead of a command
    // line; a version with no manifest at all yields the fixed text on the next check.
    EXPECT_EQ(BuildLaunchArguments(context, request), kLaunchArgumentsFailure);
    request.versionId = "absent";
    EXPECT_EQ(BuildLaunchArguments(context, request), "取minecraftArguments失败");
}

TEST(BuildLaunchArguments, EmptyJvmOptionsStartWithG1AndMissingMainClassLeavesTwoSpaces) {
    TemporaryDirectory dir;
    // The manifest has minecraftArguments but neither mainClass nor libraries.
    WriteManifest(dir.Path(), "v", R"({"minecraftArguments":"--a b"})");
    const GameContext context{dir.Path(), &LinuxConventions()};
    LaunchRequest request = ExampleRequest();
    request.versionId = "v";
    request.jvmOptions.clear();
    request.windowHeight.clear();
    request.serverAddress.clear();
    const std::string text = BuildLaunchArguments(context, request);
    // With empty jvmOptions the line starts straight at -XX:+UseG1GC; the missing main class still
    // takes its slot, so two spaces separate the jar and the game arguments.
    EXPECT_TRUE(StartsWith(text, "-XX:+UseG1GC -Xmx2048m ")) << text;
    // No library exists: only the quoted client jar follows "-cp ".
    EXPECT_TRUE(EndsWith(text, " -cp \"" + dir.Path() + "/versions/v/v.jar\"  --a b")) << text;
}

// The child's mainClass wins, the parent's assets fill assets_index_name, the child's libraries
// precede the parent's, the parent's jar ends the classpath, and the game arguments are the
// child's followed by the parent's.
TEST(BuildLaunchArguments, ChildTakesParentJarKeepsOwnMainClassAndBothLibraries) {
    TemporaryDirectory dir;
    WriteManifest(
        dir.Path(), "child",
        R"({"inheritsFrom":"parent","mainClass":"ChildMain","minecraftArguments":"--c ${assets_index_name}",)"
        R"("libraries":[{"name":"c:one:1"}]})");
    WriteManifest(dir.Path(), "parent",
                  R"({"mainClass":"ParentMain","assets":"1.12","minecraftArguments":"--p 1",)"
                  R"("libraries":[{"name":"p:two:2"}]})");
    TouchLibrary(dir.Path(), "c/one/1/one-1.jar");
    TouchLibrary(dir.Path(), "p/two/2/two-2.jar");
    const GameContext context{dir.Path(), &LinuxConventions()};
    LaunchRequest request = ExampleRequest();
    request.versionId = "child";
    request.windowHeight.clear();
    request.serverAddress.clear();
    const std::string& g = dir.Path();
    EXPECT_TRUE(EndsWith(BuildLaunchArguments(context, request),
                         " -cp \"" + g + "/libraries/c/one/1/one-1.jar\":\"" + g +
                             "/libraries/p/two/2/two-2.jar\":\"" + g +
                             "/versions/parent/parent.jar\" ChildMain --c 1.12 --p 1"));
}

TEST(BuildLaunchArguments, LegacyAssetDirectoryOnlyForGameAssets) {
    TemporaryDirectory dir;
    WriteExampleGame(dir.Path(), "--assetsDir ${assets_root} --legacy ${game_assets}");
    // Creating assets/virtual/legacy makes game_assets point there, while assets_root stays at
    // assets.
    std::filesystem::create_directories(dir.Path() + "/assets/virtual/legacy");
    const GameContext context{R"(D:\MC\.minecraft)", &WindowsConventions()};
    LaunchRequest request = ExampleRequest();
    request.windowHeight.clear();
    request.serverAddress.clear();
    const std::string text =
        BuildLaunchArguments(context, request, OntoDirectory(context, dir.Path()));
    EXPECT_TRUE(EndsWith(text, R"(--assetsDir "D:\MC\.minecraft\assets" )"
                               R"(--legacy "D:\MC\.minecraft\assets\virtual\legacy")"))
        << text;
}

TEST(BuildLaunchArguments, GameDirectoryWithQuotesStaysOneArgument) {
    TemporaryDirectory dir;
    // A directory name holding quotes and a space checks that the output's quoting keeps every
    // path a single argument.
    const std::string game = dir.Path() + "/my \"game\" dir";
    WriteExampleGame(game, "--gameDir ${game_directory}");
    const GameContext context{game, &LinuxConventions()};
    LaunchRequest request = ExampleRequest();
    request.windowHeight.clear();
    request.serverAddress.clear();
    const std::vector<std::string> argv = SplitCommandLine(BuildLaunchArguments(context, request));
    // Indexes 0 to 4 are JVM options, 5 the library path, 6 and 7 -cp and its value, 8 the main
    // class, 9 and 10 --gameDir and its value.
    ASSERT_EQ(argv.size(), 11u);
    EXPECT_EQ(argv[5], "-Djava.library.path=" + game + "/$natives");
    EXPECT_EQ(argv[7], game + "/libraries/a/b/1/b-1.jar:" + game + "/versions/1.12.2/1.12.2.jar");
    EXPECT_EQ(argv[10], game);
}

// The one-pass fill equals the replacement of the twelve placeholders one after another in
// table order, for values that hold no placeholder; random templates, random letter case.
TEST(FillPlaceholders, EqualsTableOrderReplacementForPlainValues) {
    // Fixed seed, so every run builds the same 3000 templates and a failure can be replayed.
    std::mt19937 engine(47322);
    // One value per entry of kPlaceholders, in the same order; none holds "${", so sequential
    // replacement cannot find a placeholder inside an inserted value.
    const std::array<std::string, kPlaceholderCount> values = {"Steve",
                                                               "\"Mirelt - Module Launcher\"",
                                                               "\"T\"",
                                                               "\"/g\"",
                                                               "\"/g/assets\"",
                                                               "\"/g/assets\"",
                                                               "5",
                                                               "UUID",
                                                               "TOKEN",
                                                               "TOKEN2",
                                                               "{}",
                                                               "mojang"};
    // Fragments such as "${", "${auth" and "$${" sit beside placeholders to build near-matches and
    // overlaps that the one-pass scan must treat as the sequential one does.
    const std::vector<std::string> fillers = {" ",  "--x",    "$", "{",  "}",
                                              "${", "${auth", "a", "$${"};
    // Zero to twelve pieces, so the empty template is also tried.
    std::uniform_int_distribution<std::size_t> pieceCount(0, 12);
    std::uniform_int_distribution<std::size_t> pickPlaceholder(0, kPlaceholderCount - 1);
    std::uniform_int_distribution<std::size_t> pickFiller(0, fillers.size() - 1);
    std::uniform_int_distribution<int> coin(0, 1);
    for (int round = 0; round < 3000; ++round) {
        std::string text;
        const std::size_t pieces = pieceCount(engine);
        for (std::size_t i = 0; i < pieces; ++i) {
            if (coin(engine) == 0) {
                std::string placeholder(kPlaceholders[pickPlaceholder(engine)]);
                for (char& c : placeholder) {
                    // Each lower-case letter is upper-cased on a coin toss, exercising
                    // case-insensitive matching.
                    if (coin(engine) == 0 && c >= 'a' && c <= 'z') {
                        c = static_cast<char>(c - 'a' + 'A');
                    }
                }
                text += placeholder;
            } else {
                text += fillers[pickFiller(engine)];
            }
        }
        std::string expected = text;
        for (std::size_t k = 0; k < kPlaceholderCount; ++k) {
            // Reference result: each placeholder replaced everywhere, in table order, ignoring
            // case.
            expected = ReplaceAll(expected, kPlaceholders[k], values[k], /*caseInsensitive=*/true);
        }
        // ASSERT stops at the first mismatch and prints the template that caused it.
        ASSERT_EQ(FillPlaceholders(text, values), expected) << "template: " << text;
    }
}

TEST(RandomText, HasTheLengthAndDrawsTheThreeClassesEvenly) {
    // A length of zero gives an empty string.
    EXPECT_EQ(RandomText(0), "");
    const std::string text = RandomText(30000);
    ASSERT_EQ(text.size(), 30000u);
    std::size_t digits = 0;
    std::size_t upper = 0;
    std::size_t lower = 0;
    for (const char c : text) {
        if (c >= '0' && c <= '9') {
            ++digits;
        } else if (c >= 'A' && c <= 'Z') {
            ++upper;
        } else if (c >= 'a' && c <= 'z') {
            ++lower;
        } else {
            ADD_FAILURE() << "unexpected character " << static_cast<int>(c);
        }
    }
    // Equal chance per class: each near 10000 (the spread is about 80); a draw over all 62
    // characters alike would give 4839 digits.
    EXPECT_NEAR(static_cast<double>(digits), 10000.0, 600.0);
    // A tolerance of 600 is about seven times that spread, so a generator that picks a class first
    // and then a character passes, while one over all 62 alike fails on digits.
    EXPECT_NEAR(static_cast<double>(upper), 10000.0, 600.0);
    EXPECT_NEAR(static_cast<double>(lower), 10000.0, 600.0);
    // Two 32-character draws matching would be very unlikely, so this checks that successive calls
    // give different text.
    EXPECT_NE(RandomText(32), RandomText(32));
}

TEST(LaunchTitle, AddsTheLauncherName) {
    // The name and " - Module Launcher" are joined; an empty name leaves only the suffix, without
    // the dash.
    EXPECT_EQ(LaunchTitle("Mirelt"), "Mirelt - Module Launcher");
    EXPECT_EQ(LaunchTitle(""), "Module Launcher");
}

}  // namespace
}  // namespace tavrin
