// The launch core on real version manifests (tests/data/manifests), installed into a
// temporary game directory.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "LaunchCoreTestSupport.h"
#include "common/Text.h"
#include "launch/LaunchArguments.h"
#include "launch/Libraries.h"
#include "launch/SplitCommandLine.h"
#include "launch/VersionManifest.h"

namespace tavrin {
namespace {

using testing::CopyFixtureManifests;
using testing::TemporaryDirectory;
using testing::WriteFile;

// Each test gets its own temporary game directory holding the fixture manifests, so library files
// one test creates are never seen by another.
class RealManifests : public ::testing::Test {
  protected:
    // Only manifests are copied; no library jar exists until a test creates it, which is why
    // MissingLibraryFilesAreLeftOff sees just the two files it writes.
    void SetUp() override { CopyFixtureManifests(m_dir.Path()); }

    // Creates an empty jar at every library path the version's chain lists.
    void InstallAllLibraries(const std::string& versionId) {
        // Empty files are enough because the library lookups checked here only test whether a file
        // exists, not what it contains.
        for (const std::string& path : CollectLibraries(Context(), versionId)) {
            WriteFile(path, "");
        }
    }

    GameContext Context() const { return GameContext{m_dir.Path(), &LinuxConventions()}; }
    // Expected library paths are absolute, below the temporary directory's libraries folder, laid
    // out as group/artifact/version/file.
    std::string Library(const std::string& relative) const {
        return m_dir.Path() + "/libraries/" + relative;
    }

    TemporaryDirectory m_dir;
};

// Words every vanilla template of 1.7.10 to 1.12.2 starts with.
const std::string kLegacyWords =
    "--username ${auth_player_name} --version ${version_name} --gameDir ${game_directory} "
    "--assetsDir ${assets_root} --assetIndex ${assets_index_name} --uuid ${auth_uuid} "
    "--accessToken ${auth_access_token}";
// The 1.20.1 cases expect these four extra flags after the legacy words.
const std::string kModernWords =
    kLegacyWords +
    " --clientId ${clientid} --xuid ${auth_xuid} --userType ${user_type} "
    "--versionType ${version_type}";

// name becomes the test name; chain is the expected resolution order, the requested version first
// and then its parent; merged is the expected game-argument template, with words joined by single
// spaces.
struct RealCase {
    const char* name;
    std::string versionId;
    VersionChain chain;
    std::string merged;
};

class RealManifestChains : public RealManifests, public ::testing::WithParamInterface<RealCase> {};

// Both checks use the same manifests, so a wrong chain usually shows up in the merged words too.
TEST_P(RealManifestChains, ResolveAndMerge) {
    EXPECT_EQ(ResolveVersionChain(Context(), GetParam().versionId), GetParam().chain);
    EXPECT_EQ(MergeGameArguments(Context(), GetParam().versionId), GetParam().merged);
}

// The expected strings record the merge rules: the 1.12.2 Forge case ends in "--versionType Forge
// ${version_type}", the child's flag followed by the parent's leftover value; the 1.14.4 and
// 1.20.1 Forge cases put the child's words first; the oldest version has no flag before its player
// name. The final lambda makes each case's name its test name, so names must be unique and contain
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, RealManifestChains,
    ::testing::Values(
        RealCase{"Forge1710RepeatsParentAndAddsTweakClass",
                 "1.7.10-Forge10.13.3.1400-1.7.10",
                 {"1.7.10-Forge10.13.3.1400-1.7.10", "1.7.10"},
                 kLegacyWords + " --userProperties ${user_properties} --userType ${user_type} "
                                "--tweakClass cpw.mods.fml.common.launcher.FMLTweaker"},
        RealCase{"Forge1122ParentVersionTypeWordComesLast",
                 "1.12.2-forge1.12.2-14.23.5.2815",
                 {"1.12.2-forge1.12.2-14.23.5.2815", "1.12.2"},
                 kLegacyWords +
                     " --userType ${user_type} --tweakClass "
                     "net.minecraftforge.fml.common.launcher.FMLTweaker --versionType Forge "
                     "${version_type}"},
        RealCase{"OptiFineDoubleSpaceCollapses",
                 "1.12.2-OptiFine_HD_U_F5",
                 {"1.12.2-OptiFine_HD_U_F5", "1.12.2"},
                 kLegacyWords + " --userType ${user_type} --versionType ${version_type} "
                                "--tweakClass optifine.OptiFineTweaker"},
        RealCase{"Forge1144ChildWordsFirstRulesLeftOut",
                 "1.14.4-forge-28.0.47",
                 {"1.14.4-forge-28.0.47", "1.14.4"},
                 "--launchTarget fmlclient --fml.forgeVersion 28.0.47 --fml.mcVersion 1.14.4 "
                 "--fml.forgeGroup net.minecraftforge --fml.mcpVersion 20190719.225934 " +
                     kLegacyWords + " --userType ${user_type} --versionType ${version_type}"},
        RealCase{"FabricEmptyGameArrayTakesParents",
                 "fabric-loader-0.16.10-1.20.1",
                 {"fabric-loader-0.16.10-1.20.1", "1.20.1"},
                 kModernWords},
        RealCase{"Forge1201",
                 "1.20.1-forge-47.3.22",
                 {"1.20.1-forge-47.3.22", "1.20.1"},
                 "--launchTarget forgeclient --fml.forgeVersion 47.3.22 --fml.mcVersion 1.20.1 "
                 "--fml.forgeGroup net.minecraftforge --fml.mcpVersion 20230612.114412 " +
                     kModernWords},
        RealCase{"Oldest152",
                 "1.5.2",
                 {"1.5.2"},
                 "${auth_player_name} ${auth_session} --gameDir ${game_directory} --assetsDir "
                 "${game_assets}"}),
    [](const ::testing::TestParamInfo<RealCase>& info) { return std::string(info.param.name); });

// Libraries come child first, and duplicate entries from the parent are kept rather than removed.
TEST_F(RealManifests, Forge1201ClasspathChildFirstParentDuplicatesKept) {
    // Every listed jar is installed, so the existence check drops none of them and the list shows
    // the full order.
    InstallAllLibraries("1.20.1-forge-47.3.22");
    const std::vector<std::string> existing = ExistingLibraries(Context(), "1.20.1-forge-47.3.22");
    // 29 Forge libraries, then the 73 of 1.20.1 that are neither natives nor osx-first;
    // 1.20.1 lists several jars twice (plain and with a natives classifier).
    ASSERT_EQ(existing.size(), 102u);
    // Index 0 is the first Forge library and index 28 the last of the 29 (0-28).
    EXPECT_EQ(existing[0], Library("cpw/mods/securejarhandler/2.1.10/securejarhandler-2.1.10.jar"));
    EXPECT_EQ(existing[28], Library("net/minecraftforge/fmlearlydisplay/1.20.1-47.3.22/"
                                    "fmlearlydisplay-1.20.1-47.3.22.jar"));
    // Index 29 is the first 1.20.1 library, right after the Forge block; index 101 is the last of
    // the 102.
    EXPECT_EQ(existing[29], Library("com/github/oshi/oshi-core/6.2.2/oshi-core-6.2.2.jar"));
    EXPECT_EQ(existing[101], Library("org/slf4j/slf4j-api/2.0.1/slf4j-api-2.0.1.jar"));
    // Counting the plain lwjgl jar more than once proves that repeated paths are not removed.
    const auto lwjgl = std::count(existing.begin(), existing.end(),
                                  Library("org/lwjgl/lwjgl/3.3.1/lwjgl-3.3.1.jar"));
    EXPECT_GT(lwjgl, 1);
}

// The full command line is built as text and split the way a shell would: argv[0..6] are JVM
// options ending in "-cp", argv[7] is the classpath, argv[8] the main class, and the rest are game
// arguments.
TEST_F(RealManifests, Forge1710CommandLineSplitsIntoTheExpectedArguments) {
    InstallAllLibraries("1.7.10-Forge10.13.3.1400-1.7.10");
    LaunchRequest request;
    request.versionId = "1.7.10-Forge10.13.3.1400-1.7.10";
    request.playerName = "Steve";
    request.uuid = "u1";
    request.accessToken = "t1";
    request.maxMemoryMb = "1024";
    // maxMemoryMb "1024" becomes -Xmx1024m, and launcherName "Mirelt" becomes the --version value
    // "Mirelt - Module Launcher" in the expected argv.
    request.launcherName = "Mirelt";
    const std::string text = BuildLaunchArguments(Context(), request);
    const std::vector<std::string> argv = SplitCommandLine(text);
    // The game directory is the root of the expected log4j file, natives folder, assets folder,
    // version jar and --gameDir value.
    const std::string& g = m_dir.Path();
    // At least 9 words are needed before argv[7] and argv[8] can be indexed; the raw text is
    // printed when this fails.
    ASSERT_GE(argv.size(), 9u) << text;
    EXPECT_EQ(std::vector<std::string>(argv.begin(), argv.begin() + 7),
              (std::vector<std::string>{"-XX:+UseG1GC", "-Xmx1024m",
                                        "-Dfml.ignoreInvalidMinecraftCertificates=true",
                                        "-Dfml.ignorePatchDiscrepancies=true",
                                        // log4j 2.0-beta9 runs lookups in messages
                                        "-Dlog4j.configurationFile=" + g +
                                            "/tavrin-log4j2-legacy.xml",
                                        "-Djava.library.path=" + g + "/$natives", "-cp"}));
    // 18 Forge libraries then the 29 classpath libraries of 1.7.10, then the parent's jar.
    const std::vector<std::string> classpath = SplitText(argv[7], ":");
    // 48 = 18 Forge libraries + 29 libraries of 1.7.10 + the parent's client jar.
    ASSERT_EQ(classpath.size(), 48u);
    EXPECT_EQ(classpath[0], Library("net/minecraftforge/forge/1.7.10-10.13.3.1400-1.7.10/"
                                    "forge-1.7.10-10.13.3.1400-1.7.10.jar"));
    // Index 18 is the first 1.7.10 library, right after the Forge entries at 0-17.
    EXPECT_EQ(classpath[18], Library("com/mojang/netty/1.6/netty-1.6.jar"));
    // The parent's client jar comes last, from versions/1.7.10, after all libraries.
    EXPECT_EQ(classpath[47], g + "/versions/1.7.10/1.7.10.jar");
    // Placeholders are filled in: ${assets_root} becomes the assets folder, ${assets_index_name}
    // becomes "1.7.10", ${user_properties} becomes "{}" and ${user_type} becomes "mojang".
    EXPECT_EQ(std::vector<std::string>(argv.begin() + 8, argv.end()),
              (std::vector<std::string>{"net.minecraft.launchwrapper.Launch",
                                        "--username",
                                        "Steve",
                                        "--version",
                                        "Mirelt - Module Launcher",
                                        "--gameDir",
                                        g,
                                        "--assetsDir",
                                        g + "/assets",
                                        "--assetIndex",
                                        "1.7.10",
                                        "--uuid",
                                        "u1",
                                        "--accessToken",
                                        "t1",
                                        "--userProperties",
                                        "{}",
                                        "--userType",
                                        "mojang",
                                        "--tweakClass",
                                        "cpw.mods.fml.common.launcher.FMLTweaker"}));
}

// Only two of the listed jars exist, so only those two are returned, in the order the chain lists
// them.
TEST_F(RealManifests, MissingLibraryFilesAreLeftOff) {
    WriteFile(Library("optifine/OptiFine/1.12.2_HD_U_F5/OptiFine-1.12.2_HD_U_F5.jar"), "");
    WriteFile(Library("com/mojang/patchy/1.1/patchy-1.1.jar"), "");
    EXPECT_EQ(ExistingLibraries(Context(), "1.12.2-OptiFine_HD_U_F5"),
              (std::vector<std::string>{
                  Library("optifine/OptiFine/1.12.2_HD_U_F5/OptiFine-1.12.2_HD_U_F5.jar"),
                  Library("com/mojang/patchy/1.1/patchy-1.1.jar")}));
}

}  // namespace
}  // namespace tavrin
