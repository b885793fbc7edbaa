// Versions of the modern form (manifests with arguments.jvm) on the real manifests of
// tests/data/manifests, installed into a temporary game directory with every library file
// any of their entries names, so that rules alone decide what reaches the command.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "LaunchCoreTestSupport.h"
#include "common/Text.h"
#include "launch/LaunchArguments.h"
#include "launch/Libraries.h"
#include "launch/Log4jMend.h"
#include "launch/ModernArguments.h"
#include "launch/PrepareLaunch.h"
#include "launch/Rules.h"
#include "launch/SplitCommandLine.h"
#include "launch/VersionManifest.h"

namespace tavrin {
namespace {

using testing::CopyFixtureManifests;
using testing::TemporaryDirectory;
using testing::WriteFile;
using Arguments = std::vector<std::string>;

// The fixture gives every test a fresh TemporaryDirectory holding copies of the fixture manifests.
// Contexts always use LinuxConventions, so paths in argv use '/' and classpaths use ':'.
class ModernVersions : public ::testing::Test {
  protected:
    void SetUp() override { CopyFixtureManifests(m_dir.Path()); }

    // A new GameContext is built on each call from the directory and the LinuxConventions object;
    // the fixture stores no other state.
    GameContext Context() const { return GameContext{m_dir.Path(), &LinuxConventions()}; }
    const std::string& Game() const { return m_dir.Path(); }

    // Every file a library entry of the chain may name, whatever its rules say: the plain
    // and the artifact path, and the jar of each natives classifier.
    void InstallEveryLibrary(const std::string& versionId) {
        // Load resolves the inheritsFrom chain. Walking every manifest in it installs the parents'
        // libraries as well as the child's own.
        const LaunchManifests manifests = LaunchManifests::Load(Context(), versionId);
        for (std::size_t m = 0; m < manifests.Size(); ++m) {
            const JsonDocument& doc = manifests.Manifest(m);
            for (int i = 0; i < doc.Count("libraries"); ++i) {
                const std::string element = "libraries[" + std::to_string(i) + "]";
                const std::string name = doc.GetText(element + ".name");
                // Both the path from the Maven name and the path from downloads.artifact.path are
                // written. Either may be empty (an absent member or a refused name), and empty
                // ones are skipped below. Writing every classifier's jar as well means that only
                // rules decide which jars reach the classpath.
                std::vector<std::string> paths{MavenRelativePath(name, LinuxConventions()),
                                               doc.GetText(element + ".downloads.artifact.path")};
                for (const std::string& classifier :
                     doc.MemberNames(element + ".downloads.classifiers")) {
                    paths.push_back(
                        doc.GetText(element + ".downloads.classifiers." + classifier + ".path"));
                }
                for (const std::string& path : paths) {
                    if (!path.empty()) {
                        // The files are empty; the assertions look only at the paths the launch
                        // code produces from them.
                        WriteFile(Game() + "/libraries/" + path, "");
                    }
                }
            }
        }
        // Each version of the chain gets its client jar, because a loader version runs its
        // parent's jar (the clientJar column of the table).
        for (const std::string& id : manifests.Chain()) {
            WriteFile(Game() + "/versions/" + id + "/" + id + ".jar", "");
        }
    }

    // The values are distinctive so that they can be found in argv. jvmOptions holds a quoted
    // value with a space, which must arrive as the single argument -Dtavrin.option=a b.
    LaunchRequest Request(const std::string& versionId) const {
        LaunchRequest request;
        request.versionId = versionId;
        request.playerName = "Steve";
        request.uuid = "0123456789abcdef0123456789abcdef";
        request.accessToken = "token-of-steve";
        request.maxMemoryMb = "4096";
        request.jvmOptions = "-Dtavrin.option=\"a b\"";
        request.launcherName = "Mirelt";
        return request;
    }

    // On failure the error is recorded and an empty vector is returned. Callers then fail on
    // ASSERT_FALSE(empty) or see "(missing)" from After instead of reading garbage.
    Arguments Argv(const LaunchRequest& request) {
        const Result<PreparedLaunch> prepared = PrepareLaunchArguments(Context(), request);
        EXPECT_TRUE(prepared.Ok()) << prepared.GetError().Describe();
        if (!prepared.Ok()) {
            return {};
        }
        // The text the game is given splits into exactly these arguments.
        EXPECT_EQ(SplitCommandLine(prepared.Value().text), prepared.Value().argv);
        return prepared.Value().argv;
    }

    TemporaryDirectory m_dir;
};

// The argument after `option`, or "(missing)".
std::string After(const Arguments& argv, const std::string& option) {
    // Only the first occurrence of the option counts. "(missing)" is returned both when the option
    // is absent and when it is the last argument, so no read goes past the end.
    const auto at = std::find(argv.begin(), argv.end(), option);
    return at == argv.end() || at + 1 == argv.end() ? "(missing)" : *(at + 1);
}

// Counts exact matches only; CountStartingWith is used where a prefix should match.
std::size_t CountOf(const Arguments& argv, const std::string& argument) {
    return static_cast<std::size_t>(std::count(argv.begin(), argv.end(), argument));
}

std::size_t CountStartingWith(const Arguments& argv, const std::string& prefix) {
    return static_cast<std::size_t>(std::count_if(
        argv.begin(), argv.end(), [&](const std::string& a) { return StartsWith(a, prefix); }));
}

// A subsequence check: each wanted item must occur after the previous match, with gaps allowed.
// With argv {a,x,b}, {a,b} passes and {b,a} fails. Because the search resumes after each match, a
// repeated item needs repeated occurrences.
bool InOrder(const Arguments& argv, const Arguments& wanted) {
    auto from = argv.begin();
    for (const std::string& item : wanted) {
        from = std::find(from, argv.end(), item);
        if (from == argv.end()) {
            return false;
        }
        ++from;
    }
    return true;
}

// One version row. Items in jvmInOrder may hold "=LIB", which is replaced by "=" plus the game's
// libraries folder before the order check.
struct ModernCase {
    const char* name;
    std::string versionId;
    std::string mainClass;
    std::string clientJar;         // the version whose jar is run
    std::size_t classpathEntries;  // libraries found plus the client jar
    bool linuxNativesJars;         // 1.19 and later: natives as classpath libraries
    std::string log4jArgument;     // the log4j mend's first argument, or empty
    Arguments jvmInOrder;          // manifest JVM arguments that must appear in this order
};

class ModernVersionTable : public ModernVersions,
                           public ::testing::WithParamInterface<ModernCase> {};

TEST_P(ModernVersionTable, CommandOnThisMachine) {
    const ModernCase& row = GetParam();
    InstallEveryLibrary(row.versionId);
    const Arguments argv = Argv(Request(row.versionId));
    ASSERT_FALSE(argv.empty());

    // The launcher's own pieces come first, as the old form has them, and more follow.
    ASSERT_GT(argv.size(), 5u);
    // The launcher's own options come first. They are jvmOptions with its quotes removed, the G1
    // collector, -Xmx built from maxMemoryMb 4096 as -Xmx4096m, and the two fml flags.
    EXPECT_EQ(Arguments(argv.begin(), argv.begin() + 5),
              (Arguments{"-Dtavrin.option=a b", "-XX:+UseG1GC", "-Xmx4096m",
                         "-Dfml.ignoreInvalidMinecraftCertificates=true",
                         "-Dfml.ignorePatchDiscrepancies=true"}));
    // Every placeholder must be resolved, or its option removed, so no argument may still hold
    // "${".
    for (const std::string& argument : argv) {
        EXPECT_EQ(argument.find("${"), std::string::npos) << argument;
    }
    EXPECT_EQ(CountOf(argv, "-cp"), 1u);
    EXPECT_EQ(CountStartingWith(argv, "-Djava.library.path="), 1u);
    // The manifest's library-path option is kept exactly once and points at the game's "$natives"
    // folder. It must also stay ahead of the brand, the version and -cp, in the order the vanilla
    // manifest lists them.
    EXPECT_TRUE(InOrder(argv, {"-Djava.library.path=" + Game() + "/$natives",
                               "-Dminecraft.launcher.brand=Tavrin Launcher",
                               "-Dminecraft.launcher.version=1.9.1", "-cp"}))
        << "the vanilla JVM arguments keep their order";
    EXPECT_EQ(CountOf(argv, "-Dminecraft.launcher.brand=Tavrin Launcher"), 1u);
    Arguments jvmInOrder;
    for (const std::string& item : row.jvmInOrder) {
        // Turns, for example, "-DlibraryDirectory=LIB" into "-DlibraryDirectory=<game>/libraries".
        jvmInOrder.push_back(ReplaceAll(item, "=LIB", "=" + Game() + "/libraries"));
    }
    EXPECT_TRUE(InOrder(argv, jvmInOrder));
    // Rules of other systems and of a 32-bit JVM stay out.
    for (const char* foreign : {"-XstartOnFirstThread", "-Xss1M", "-Dos.name=Windows 10"}) {
        EXPECT_EQ(CountOf(argv, foreign), 0u) << foreign;
    }

    // The main class must come after -cp, so that everything before it is read as JVM options.
    const auto main = std::find(argv.begin(), argv.end(), row.mainClass);
    ASSERT_NE(main, argv.end());
    EXPECT_LT(std::find(argv.begin(), argv.end(), "-cp"), main);
    EXPECT_EQ(After(argv, "--username"), "Steve");
    EXPECT_EQ(After(argv, "--uuid"), "0123456789abcdef0123456789abcdef");
    EXPECT_EQ(After(argv, "--accessToken"), "token-of-steve");
    // --version carries the requested id even for loader versions such as 1.20.1-forge-47.3.22,
    // not the parent's id.
    EXPECT_EQ(After(argv, "--version"), row.versionId);
    EXPECT_EQ(CountOf(argv, "--demo"), 0u);
    // Telemetry placeholders without values go together with their options.
    EXPECT_EQ(CountOf(argv, "--clientId"), 0u);
    EXPECT_EQ(CountOf(argv, "--xuid"), 0u);

    // In argv the classpath is one unquoted argument, so splitting it on ':' yields the jar paths.
    const Arguments classpath = SplitText(After(argv, "-cp"), ":");
    ASSERT_EQ(classpath.size(), row.classpathEntries);
    // The client jar closes the classpath. For loader versions it is the parent's jar, as named in
    // the clientJar column.
    EXPECT_EQ(classpath.back(),
              Game() + "/versions/" + row.clientJar + "/" + row.clientJar + ".jar");
    // Comparing the size of a set with the size of the vector detects any jar listed twice.
    EXPECT_EQ(std::set<std::string>(classpath.begin(), classpath.end()).size(), classpath.size())
        << "one jar per library";
    std::size_t linuxNatives = 0;
    for (const std::string& jar : classpath) {
        EXPECT_EQ(jar.find("natives-windows"), std::string::npos) << jar;
        EXPECT_EQ(jar.find("natives-macos"), std::string::npos) << jar;
        EXPECT_EQ(jar.find("natives-osx"), std::string::npos) << jar;
        // Rows from 1.19 onward expect at least one natives-linux jar on the classpath; older rows
        // expect none.
        linuxNatives += jar.find("natives-linux") != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(linuxNatives > 0, row.linuxNativesJars);
    // One lwjgl core jar, whatever the manifests list.
    EXPECT_EQ(std::count_if(classpath.begin(), classpath.end(),
                            [](const std::string& jar) {
                                // rfind returns npos when there is no '/', and npos + 1 wraps to
                                // 0, so a path without a slash is taken whole as the file name.
                                const std::string file = jar.substr(jar.rfind('/') + 1);
                                return StartsWith(file, "lwjgl-3.") &&
                                       file.find("natives") == std::string::npos;
                            }),
              1);

    // An empty column means no -Dlog4j option at all. Otherwise argv[5], the argument right after
    // the five launcher options, must start with it, and exactly one configuration file option
    // must be present in both cases.
    if (row.log4jArgument.empty()) {
        EXPECT_EQ(CountStartingWith(argv, "-Dlog4j"), 0u);
    } else {
        EXPECT_TRUE(StartsWith(argv[5], row.log4jArgument)) << argv[5];
        EXPECT_EQ(CountStartingWith(argv, "-Dlog4j.configurationFile="), 1u);
    }
}

// The tail of the vanilla JVM order, used as jvmInOrder for rows without loader-specific options.
const Arguments kVanillaJvm = {"-Dminecraft.launcher.version=1.9.1", "-cp"};

// Classpath sizes: the libraries whose rules allow them on Linux, one per
// group:artifact:classifier, plus the client jar.
INSTANTIATE_TEST_SUITE_P(
    Table, ModernVersionTable,
    ::testing::Values(
        ModernCase{"Vanilla1144", "1.14.4", "net.minecraft.client.main.Main", "1.14.4", 33, false,
                   "-Dlog4j.configurationFile=", kVanillaJvm},
        ModernCase{"Forge1144GameArgumentsOnly", "1.14.4-forge-28.0.47",
                   "cpw.mods.modlauncher.Launcher", "1.14.4", 51, false,
                   "-Dlog4j2.formatMsgNoLookups=true", kVanillaJvm},
        ModernCase{"Vanilla1171", "1.17.1", "net.minecraft.client.main.Main", "1.17.1", 37, false,
                   "-Dlog4j2.formatMsgNoLookups=true", kVanillaJvm},
        ModernCase{"Forge1171ModulePath",
                   "1.17.1-forge-37.0.97",
                   "cpw.mods.bootstraplauncher.BootstrapLauncher",
                   "1.17.1",
                   61,
                   false,
                   "-Dlog4j2.formatMsgNoLookups=true",
                   {"-cp", "-DlibraryDirectory=LIB", "-p", "--add-modules", "ALL-MODULE-PATH"}},
        ModernCase{"Vanilla119NativesOnClasspath", "1.19", "net.minecraft.client.main.Main", "1.19",
                   54, true, "-Dlog4j2.formatMsgNoLookups=true", kVanillaJvm},
        ModernCase{"Vanilla1201", "1.20.1", "net.minecraft.client.main.Main", "1.20.1", 53, true,
                   "", kVanillaJvm},
        ModernCase{"Forge1201ModulePath",
                   "1.20.1-forge-47.3.22",
                   "cpw.mods.bootstraplauncher.BootstrapLauncher",
                   "1.20.1",
                   82,
                   true,
                   "",
                   {"-cp", "-Djava.net.preferIPv6Addresses=system", "-DlibraryDirectory=LIB", "-p",
                    "--add-modules", "ALL-MODULE-PATH"}},
        ModernCase{"Fabric1201",
                   "fabric-loader-0.16.10-1.20.1",
                   "net.fabricmc.loader.impl.launch.knot.KnotClient",
                   "1.20.1",
                   61,
                   true,
                   "",
                   {"-cp", "-DFabricMcEmu= net.minecraft.client.main.Main "}}),
    [](const ::testing::TestParamInfo<ModernCase>& info) { return std::string(info.param.name); });

// A module path row. The modules are relative to the libraries folder and must be listed in the
// order the -p value joins them.
struct ModulePathCase {
    const char* name;
    std::string versionId;
    std::string clientJar;
    Arguments modules;  // below the libraries folder
};

class ForgeModulePath : public ModernVersions,
                        public ::testing::WithParamInterface<ModulePathCase> {};

// -p must equal these modules under <game>/libraries, joined with ':' in this exact order.
// -DignoreList must end with ",forge-," followed by the client jar's file name.
TEST_P(ForgeModulePath, WholeAndTheClientJarIgnored) {
    InstallEveryLibrary(GetParam().versionId);
    const Arguments argv = Argv(Request(GetParam().versionId));
    Arguments modules;
    for (const std::string& module : GetParam().modules) {
        modules.push_back(Game() + "/libraries/" + module);
    }
    EXPECT_EQ(After(argv, "-p"), JoinText(modules, ":"));
    const auto ignoreArgument = std::find_if(argv.begin(), argv.end(), [](const std::string& a) {
        return StartsWith(a, "-DignoreList=");
    });
    ASSERT_NE(ignoreArgument, argv.end());
    const std::string ignoreList = *ignoreArgument;
    // BootstrapLauncher must skip the client jar that sits on the classpath.
    EXPECT_TRUE(EndsWith(ignoreList, ",forge-," + GetParam().clientJar + ".jar")) << ignoreList;
    // The client jar still closes the classpath, which is why BootstrapLauncher is told to ignore
    // it.
    const Arguments classpath = SplitText(After(argv, "-cp"), ":");
    ASSERT_FALSE(classpath.empty());
    EXPECT_TRUE(EndsWith(classpath.back(), "/" + GetParam().clientJar + ".jar"));
}

INSTANTIATE_TEST_SUITE_P(
    Table, ForgeModulePath,
    ::testing::Values(
        ModulePathCase{
            "Forge1171",
            "1.17.1-forge-37.0.97",
            "1.17.1",
            {"cpw/mods/bootstraplauncher/0.1.17/bootstraplauncher-0.1.17.jar",
             "cpw/mods/securejarhandler/0.9.54/securejarhandler-0.9.54.jar",
             "org/ow2/asm/asm-commons/9.1/asm-commons-9.1.jar",
             "org/ow2/asm/asm-util/9.1/asm-util-9.1.jar",
             "org/ow2/asm/asm-analysis/9.1/asm-analysis-9.1.jar",
             "org/ow2/asm/asm-tree/9.1/asm-tree-9.1.jar", "org/ow2/asm/asm/9.1/asm-9.1.jar"}},
        ModulePathCase{
            "Forge1201",
            "1.20.1-forge-47.3.22",
            "1.20.1",
            {"cpw/mods/bootstraplauncher/1.1.2/bootstraplauncher-1.1.2.jar",
             "cpw/mods/securejarhandler/2.1.10/securejarhandler-2.1.10.jar",
             "org/ow2/asm/asm-commons/9.7.1/asm-commons-9.7.1.jar",
             "org/ow2/asm/asm-util/9.7.1/asm-util-9.7.1.jar",
             "org/ow2/asm/asm-analysis/9.7.1/asm-analysis-9.7.1.jar",
             "org/ow2/asm/asm-tree/9.7.1/asm-tree-9.7.1.jar", "org/ow2/asm/asm/9.7.1/asm-9.7.1.jar",
             "net/minecraftforge/JarJarFileSystems/0.3.19/JarJarFileSystems-0.3.19.jar"}}),
    [](const ::testing::TestParamInfo<ModulePathCase>& info) {
        return std::string(info.param.name);
    });

// How "自动进入服务器" and the window size reach a version.
struct JoinCase {
    const char* name;
    std::string versionId;
    std::string server;
    Arguments tail;    // what must follow the game arguments, in order
    Arguments absent;  // options that must not appear
};

class JoiningAServer : public ModernVersions, public ::testing::WithParamInterface<JoinCase> {};

// 1.20 and its children get --quickPlayMultiplayer, and a host without a port gets :25565.
// Versions before 1.20 get --server and --port, again with 25565 as the default. An option listed
// in absent must not appear even once.
TEST_P(JoiningAServer, QuickPlayWhereOfferedElseServerAndPort) {
    InstallEveryLibrary(GetParam().versionId);
    LaunchRequest request = Request(GetParam().versionId);
    request.serverAddress = GetParam().server;
    // Setting both sizes should make the manifest's resolution arguments apply, and the checks
    // below require each size option once with these values.
    request.windowHeight = "480";
    request.windowWidth = "854";
    const Arguments argv = Argv(request);
    EXPECT_TRUE(InOrder(argv, GetParam().tail)) << JoinArguments(argv);
    for (const std::string& option : GetParam().absent) {
        EXPECT_EQ(CountOf(argv, option), 0u) << option;
    }
    // The window size once, from the manifest's own resolution arguments.
    EXPECT_EQ(CountOf(argv, "--width"), 1u);
    EXPECT_EQ(CountOf(argv, "--height"), 1u);
    EXPECT_EQ(After(argv, "--width"), "854");
    EXPECT_EQ(After(argv, "--height"), "480");
}

INSTANTIATE_TEST_SUITE_P(
    Table, JoiningAServer,
    ::testing::Values(JoinCase{"QuickPlayAddsTheDefaultPort",
                               "1.20.1",
                               "mc.example.org",
                               {"--quickPlayMultiplayer", "mc.example.org:25565"},
                               {"--server", "--port", "--quickPlayPath"}},
                      JoinCase{"QuickPlayKeepsItsPort",
                               "1.20.1-forge-47.3.22",
                               "mc.example.org:25570",
                               {"--quickPlayMultiplayer", "mc.example.org:25570"},
                               {"--server", "--port"}},
                      JoinCase{"FabricChildOfAQuickPlayVersion",
                               "fabric-loader-0.16.10-1.20.1",
                               "10.0.0.7:1",
                               {"--quickPlayMultiplayer", "10.0.0.7:1"},
                               {"--server"}},
                      JoinCase{"ServerAndPortBefore120",
                               "1.17.1-forge-37.0.97",
                               "mc.example.org:25570",
                               {"--server", "mc.example.org", "--port", "25570"},
                               {"--quickPlayMultiplayer"}},
                      JoinCase{"ServerWithoutPortBefore120",
                               "1.17.1",
                               "mc.example.org",
                               {"--server", "mc.example.org", "--port", "25565"},
                               {"--quickPlayMultiplayer"}}),
    [](const ::testing::TestParamInfo<JoinCase>& info) { return std::string(info.param.name); });

// A manifest with no parent, no libraries and no resolution arguments. The sizes are then appended
// last, height before width, and the library path comes only from the launcher.
TEST_F(ModernVersions, WindowSizeWithoutTheManifestsResolutionRuleGoesAtTheEnd) {
    // A loader profile whose parent has no resolution arguments of its own.
    testing::WriteManifest(
        Game(), "bare",
        R"({"mainClass":"M","arguments":{"game":["--username","${auth_player_name}"],)"
        R"("jvm":["-cp","${classpath}"]}})");
    LaunchRequest request = Request("bare");
    request.windowHeight = "480";
    request.windowWidth = "854";
    const Arguments argv = Argv(request);
    ASSERT_GE(argv.size(), 4u);
    EXPECT_EQ(Arguments(argv.end() - 4, argv.end()),
              (Arguments{"--height", "480", "--width", "854"}));
    // No -Djava.library.path from the manifest: the launcher's own stands in for it.
    EXPECT_EQ(CountOf(argv, "-Djava.library.path=" + Game() + "/$natives"), 1u);
}

// Request values with placeholders, quotes, spaces and backslashes come out unchanged as one
// argument each. Substituted text is not scanned again, so a uuid of "${version_name}" stays
// literal.
TEST_F(ModernVersions, OutsideValuesAreOneArgumentEachAndNeverRescanned) {
    InstallEveryLibrary("1.20.1");
    LaunchRequest request = Request("1.20.1");
    request.playerName = "${auth_access_token} \"quoted\" name";
    request.accessToken = "tok en\\\"";
    request.uuid = "${version_name}";
    const Arguments argv = Argv(request);
    EXPECT_EQ(After(argv, "--username"), "${auth_access_token} \"quoted\" name");
    EXPECT_EQ(After(argv, "--accessToken"), "tok en\\\"");
    EXPECT_EQ(After(argv, "--uuid"), "${version_name}");
}

// 1.12.2 is an old-form chain, so BuildLaunchArguments produces text. With log4j-core 2.8.1 the
// mend adds only the quoted -Dlog4j.configurationFile, placed between the last fml flag and
// -Djava.library.path. Per the Log4jVersions table, 2.8.1 gets no noLookups property.
TEST_F(ModernVersions, OldFormChainsKeepTheirTextExceptForTheLog4jMend) {
    InstallEveryLibrary("1.12.2");
    const LaunchRequest request = Request("1.12.2");
    const std::string text = BuildLaunchArguments(Context(), request);
    // log4j 2.8.1: the configuration without lookups, quoted like every other path.
    const std::string mended = "-Dfml.ignorePatchDiscrepancies=true -Dlog4j.configurationFile=\"" +
                               Game() + "/tavrin-log4j2.xml\" -Djava.library.path=\"" + Game() +
                               "/$natives\" -cp ";
    EXPECT_NE(text.find(mended), std::string::npos) << text;
    EXPECT_EQ(text.find("formatMsgNoLookups"), std::string::npos);
}

// The authentication agent's two arguments go right before the main class in both command
// forms, each one argument whatever its path holds; without them the text is as it was.
class AgentPlacement : public ModernVersions, public ::testing::WithParamInterface<std::string> {};

// argv is built with and without the two agent arguments. They must sit right before the main
// class, and removing them must give back the plain argv exactly, so nothing else moved. The agent
// path holds a space yet stays one argument.
TEST_P(AgentPlacement, RightBeforeTheMainClassAndNothingElseMoves) {
    InstallEveryLibrary(GetParam());
    const LaunchRequest plain = Request(GetParam());
    LaunchRequest withAgent = plain;
    withAgent.javaAgentArguments = {"-javaagent:/opt/my games/authlib-injector.jar=https://a.b/api",
                                    "-Dauthlibinjector.yggdrasil.prefetched=eyJtZXRhIjp7fX0="};
    const Arguments before = Argv(plain);
    const Arguments after = Argv(withAgent);
    const std::string mainClass = MainClass(LaunchManifests::Load(Context(), GetParam()));
    const auto at = std::find(after.begin(), after.end(), mainClass);
    ASSERT_NE(at, after.end());
    // At least two arguments must precede the main class, so that at - 2 is a valid position.
    ASSERT_GE(at - after.begin(), 2);
    EXPECT_EQ(*(at - 2), withAgent.javaAgentArguments[0]);
    EXPECT_EQ(*(at - 1), withAgent.javaAgentArguments[1]);
    Arguments without = after;
    const auto index = at - after.begin();
    without.erase(without.begin() + index - 2, without.begin() + index);
    EXPECT_EQ(without, before);
}

// gtest test names allow only letters, digits and underscores, so "1.12.2" becomes version_1_12_2.
INSTANTIATE_TEST_SUITE_P(BothForms, AgentPlacement, ::testing::Values("1.12.2", "1.20.1"),
                         [](const auto& info) {
                             std::string name = "version_" + info.param;
                             std::replace(name.begin(), name.end(), '.', '_');
                             return name;
                         });

// The log4j mend by the version of the chain's log4j-core.
struct Log4jCase {
    const char* name;
    std::string coreVersion;
    // needed, noLookupsProperty and the configuration file name (relative to the game folder,
    // empty when none) expected for this core version.
    bool needed;
    bool property;
    std::string file;
};

class Log4jVersions : public ::testing::TestWithParam<Log4jCase> {};

// The child's log4j-core replaces the parent's 2.0-beta9, so coreVersion must be the child's. In
// the table, 2.0-beta9 and 2.6.2 get the legacy file, 2.8.1 gets tavrin-log4j2.xml, 2.14.1 and
// 2.17.0 also get the property, and 2.17.1 and 2.19.0 need nothing and have an empty path.
TEST_P(Log4jVersions, ProtectionFollowsTheVersion) {
    TemporaryDirectory dir;
    testing::WriteManifest(
        dir.Path(), "v",
        R"({"inheritsFrom":"p","libraries":[{"name":"org.apache.logging.log4j:log4j-core:)" +
            GetParam().coreVersion + R"("}]})");
    // The parent's older log4j is replaced by the child's.
    testing::WriteManifest(
        dir.Path(), "p",
        R"({"libraries":[{"name":"org.apache.logging.log4j:log4j-core:2.0-beta9"}]})");
    const GameContext context{dir.Path(), &LinuxConventions()};
    const Log4jProtection protection =
        Log4jProtectionFor(context, LaunchManifests::Load(context, "v"));
    EXPECT_EQ(protection.coreVersion, GetParam().coreVersion);
    EXPECT_EQ(protection.needed, GetParam().needed);
    EXPECT_EQ(protection.noLookupsProperty, GetParam().property);
    EXPECT_EQ(protection.configurationPath,
              GetParam().file.empty() ? "" : dir.Path() + "/" + GetParam().file);
    if (protection.needed) {
        // When protection is needed, the written file must hold exactly configurationText.
        ASSERT_TRUE(WriteLog4jConfiguration(protection).Ok());
        EXPECT_EQ(testing::ReadWholeFile(protection.configurationPath),
                  protection.configurationText);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, Log4jVersions,
    ::testing::Values(
        Log4jCase{"Beta9DropsLookupMessages", "2.0-beta9", true, false, "tavrin-log4j2-legacy.xml"},
        Log4jCase{"V26DropsLookupMessages", "2.6.2", true, false, "tavrin-log4j2-legacy.xml"},
        Log4jCase{"V281PrintsWithoutLookups", "2.8.1", true, false, "tavrin-log4j2.xml"},
        Log4jCase{"V2141AlsoGetsTheProperty", "2.14.1", true, true, "tavrin-log4j2.xml"},
        Log4jCase{"V2170", "2.17.0", true, true, "tavrin-log4j2.xml"},
        Log4jCase{"V2171IsSafe", "2.17.1", false, false, ""},
        Log4jCase{"V219IsSafe", "2.19.0", false, false, ""}),
    [](const ::testing::TestParamInfo<Log4jCase>& info) { return std::string(info.param.name); });

// What in a log4j configuration could print the result of a lookup instead of the text
// written, whatever the log4j version: "${" anywhere (the configuration itself is
// substituted), a layout other than a PatternLayout with its pattern in the attribute, and
// in a pattern any converter but the few that print the time, thread, level, logger or a line
// end, or a message (%m, %msg, %message) without {nolookups} unless the whole configuration
// first drops every message holding "${". Empty when nothing could.
std::vector<std::string> LookupLeaks(const std::string& configuration) {
    std::vector<std::string> leaks;
    // Any "${" counts, because log4j substitutes the configuration text itself.
    if (configuration.find("${") != std::string::npos) {
        leaks.push_back("${ in the configuration");
    }
    // The drop filter counts only before "<Appenders>", so a filter inside an appender does not
    // count (the last leaking case). If "<Appenders>" is absent, find gives npos, and any filter
    // position is smaller.
    const std::size_t appenders = configuration.find("<Appenders>");
    const std::size_t dropFilter = configuration.find(
        R"(<RegexFilter regex="(?s).*\$\{.*" onMatch="DENY" onMismatch="NEUTRAL"/>)");
    const bool lookupMessagesDropped = dropFilter != std::string::npos && dropFilter < appenders;

    // Matches the opening or self-closing tag of any element whose name ends in Layout, so
    // XMLLayout and other layouts are seen too.
    const std::regex layout(R"(<\s*([A-Za-z]*Layout)\b[^>]*>)");
    // Only a bare <PatternLayout pattern="..."/> is accepted. A nested <Pattern> element or any
    // other attribute makes the layout count as a leak.
    const std::regex patternAttribute(R"re(^<PatternLayout pattern="([^"]*)"\s*/>$)re");
    const std::set<std::string> plain = {"d", "date", "t", "thread", "level",
                                         "p", "n",    "c", "logger"};
    for (std::sregex_iterator it(configuration.begin(), configuration.end(), layout), end;
         it != end; ++it) {
        const std::string element = it->str();
        std::smatch found;
        if (!std::regex_match(element, found, patternAttribute)) {
            leaks.push_back("layout " + element);
            continue;
        }
        const std::string pattern = found[1];
        // '&' is flagged because an XML character reference such as &#37; becomes a '%' that this
        // scan would not see.
        if (pattern.find('&') != std::string::npos) {
            leaks.push_back("character reference in " + pattern);
        }
        for (std::size_t i = 0; i < pattern.size(); ++i) {
            if (pattern[i] != '%') {
                continue;
            }
            if (i + 1 < pattern.size() && pattern[i + 1] == '%') {
                ++i;  // a literal percent sign
                continue;
            }
            // at marks the '%' so that the whole converter text can be reported.
            const std::size_t at = i++;
            // Format modifiers: padding, then a maximum width ("%-5.-10").
            while (i < pattern.size() && (std::isdigit(static_cast<unsigned char>(pattern[i])) ||
                                          pattern[i] == '-' || pattern[i] == '.')) {
                ++i;
            }
            std::string name;
            while (i < pattern.size() &&
                   (std::isalnum(static_cast<unsigned char>(pattern[i])) || pattern[i] == '_')) {
                name += pattern[i++];
            }
            std::vector<std::string> options;
            bool closed = true;
            // Each brace option is read with a depth count, so "%replace{%msg}{a}{b}" yields the
            // options "%msg", "a" and "b". If the text ends before the depth returns to 0, as in
            // "%msg{nolookups", the option is unclosed and is reported.
            while (i < pattern.size() && pattern[i] == '{') {
                int depth = 0;
                const std::size_t open = i;
                for (; i < pattern.size(); ++i) {
                    depth += pattern[i] == '{' ? 1 : pattern[i] == '}' ? -1 : 0;
                    if (depth == 0) {
                        break;
                    }
                }
                closed = i < pattern.size();
                options.push_back(pattern.substr(open + 1, i - open - 1));
                ++i;
            }
            // Steps back one character because the outer loop's ++i runs next. The converter text
            // spans from at to i inclusive.
            --i;  // the loop's own step moves past the converter
            const std::string converter = pattern.substr(at, i + 1 - at);
            const bool message = name == "m" || name == "msg" || name == "message";
            const bool noLookups =
                std::find(options.begin(), options.end(), "nolookups") != options.end();
            // Examples: "%-20msg" skips the modifier, reads the name msg and finds no nolookups,
            // so it leaks without the filter. "%mfoo" reads the name mfoo, which is neither plain
            // nor a message. "%%%msg" skips the literal %% and then flags %msg.
            if (!closed || (!message && plain.count(name) == 0) ||
                (message && !noLookups && !lookupMessagesDropped)) {
                leaks.push_back(converter);
            }
        }
    }
    return leaks;
}

TEST(Log4jConfiguration, HasNoPatternThatLetsALookupThrough) {
    // The check itself: it refuses every way of printing a message without {nolookups} and
    // every converter it does not know to be plain, and passes the safe forms.
    const auto withPattern = [](const std::string& pattern, const std::string& filter = "") {
        // Builds a minimal configuration whose optional filter sits before <Appenders>, the only
        // position where LookupLeaks counts it.
        return "<Configuration>\n" + filter + "<Appenders><Console><PatternLayout pattern=\"" +
               pattern + "\"/></Console></Appenders></Configuration>\n";
    };
    const std::string dropFilter =
        R"(<RegexFilter regex="(?s).*\$\{.*" onMatch="DENY" onMismatch="NEUTRAL"/>)";
    for (const std::string& leaking :
         {withPattern("%m"), withPattern("%msg%n"), withPattern("[%t] %message"),
          withPattern("%-20msg"), withPattern("%.-100m"), withPattern("%m{ansi}"),
          withPattern("%mfoo"), withPattern("%%%msg"), withPattern("%msg{nolookups"),
          withPattern("%replace{%msg}{a}{b}"), withPattern("%enc{%m}"),
          withPattern("%highlight{%msg}"), withPattern("%X{user}"), withPattern("%K{key}"),
          withPattern("%ex"), withPattern("&#37;msg"), withPattern("${sys:prefix} %msg{nolookups}"),
          std::string("<Configuration><Appenders><Console><XMLLayout/></Console></Appenders>"
                      "</Configuration>"),
          std::string("<Configuration><Appenders><Console><PatternLayout><Pattern>%msg</Pattern>"
                      "</PatternLayout></Console></Appenders></Configuration>"),
          // The filter counts only before the appenders, for every message.
          std::string("<Configuration><Appenders>" + dropFilter +
                      "<Console><PatternLayout pattern=\"%msg\"/></Console></Appenders>"
                      "</Configuration>")}) {
        EXPECT_FALSE(LookupLeaks(leaking).empty()) << leaking;
    }
    for (const std::string& safe :
         {withPattern("[%d{HH:mm:ss}] [%t/%level]: %msg{nolookups}%n"),
          withPattern("%m{nolookups}%n"), withPattern("%-5p %c{1}: %message{nolookups}"),
          withPattern("100%% %msg{nolookups}"), withPattern("%msg%n", dropFilter)}) {
        EXPECT_EQ(LookupLeaks(safe), std::vector<std::string>{}) << safe;
    }

    // The configurations the launcher writes, for log4j before and after 2.7.
    TemporaryDirectory dir;
    // The launcher writes both forms: the one for 2.0-beta9 must pass through the drop filter and
    // the one for 2.8.1 through {nolookups}. Manifest "v" is rewritten in the same folder on each
    // pass.
    for (const char* version : {"2.0-beta9", "2.8.1"}) {
        testing::WriteManifest(
            dir.Path(), "v",
            std::string(R"({"libraries":[{"name":"org.apache.logging.log4j:log4j-core:)") +
                version + R"("}]})");
        const GameContext context{dir.Path(), &LinuxConventions()};
        const Log4jProtection protection =
            Log4jProtectionFor(context, LaunchManifests::Load(context, "v"));
        ASSERT_TRUE(protection.needed) << version;
        EXPECT_EQ(LookupLeaks(protection.configurationText), std::vector<std::string>{})
            << version << "\n"
            << protection.configurationText;
    }
}

// A rules row: the rules text is raw JSON spliced under "rules", and osName, osVersion and
// features fill the RuleEnvironment.
struct RuleCase {
    const char* name;
    std::string rules;
    std::string osName;
    std::string osVersion;
    std::set<std::string> features;
    bool allowed;
};

class RuleTable : public ::testing::TestWithParam<RuleCase> {};

// By the table: a null "rules" allows and an empty array disallows. os.version is a regex searched
// in osVersion, and a regex that does not compile never holds. An arch of x86 does not hold here.
// A feature absent from the set counts as false, every listed feature must match, and an unknown
// condition key makes the rule never hold.
TEST_P(RuleTable, LastMatchingRuleDecides) {
    JsonDocument doc;
    ASSERT_TRUE(doc.Parse(R"({"rules":)" + GetParam().rules + "}"));
    RuleEnvironment environment;
    environment.osName = GetParam().osName;
    environment.osVersion = GetParam().osVersion;
    environment.features = GetParam().features;
    EXPECT_EQ(RulesAllow(doc, "rules", environment), GetParam().allowed);
}

INSTANTIATE_TEST_SUITE_P(
    Table, RuleTable,
    ::testing::Values(
        RuleCase{"NoRulesAllow", "null", "linux", "", {}, true},
        RuleCase{"EmptyRulesDisallow", "[]", "linux", "", {}, false},
        RuleCase{"AllowThenDisallowOsx",
                 R"([{"action":"allow"},{"action":"disallow","os":{"name":"osx"}}])",
                 "linux",
                 "",
                 {},
                 true},
        RuleCase{"AllowThenDisallowOsxOnOsx",
                 R"([{"action":"allow"},{"action":"disallow","os":{"name":"osx"}}])",
                 "osx",
                 "",
                 {},
                 false},
        RuleCase{"OnlyOsx", R"([{"action":"allow","os":{"name":"osx"}}])", "linux", "", {}, false},
        RuleCase{"OsVersionRegexSearched",
                 R"([{"action":"allow","os":{"name":"windows","version":"^10\\."}}])",
                 "windows",
                 "10.0",
                 {},
                 true},
        RuleCase{"OsVersionRegexMisses",
                 R"([{"action":"allow","os":{"name":"windows","version":"^10\\."}}])",
                 "windows",
                 "6.1",
                 {},
                 false},
        RuleCase{"BrokenRegexNeverHolds",
                 R"([{"action":"allow","os":{"version":"(["}}])",
                 "linux",
                 "6.1",
                 {},
                 false},
        RuleCase{"X86MeansA32BitJvm",
                 R"([{"action":"allow","os":{"arch":"x86"}}])",
                 "linux",
                 "",
                 {},
                 false},
        RuleCase{"FeatureOn",
                 R"([{"action":"allow","features":{"has_custom_resolution":true}}])",
                 "linux",
                 "",
                 {"has_custom_resolution"},
                 true},
        RuleCase{"FeatureOff",
                 R"([{"action":"allow","features":{"has_custom_resolution":true}}])",
                 "linux",
                 "",
                 {},
                 false},
        RuleCase{"UnknownFeatureCountsAsOff",
                 R"([{"action":"allow","features":{"is_new_feature":false}}])",
                 "linux",
                 "",
                 {},
                 true},
        RuleCase{"EveryFeatureMustHold",
                 R"([{"action":"allow","features":{"a":true,"b":true}}])",
                 "linux",
                 "",
                 {"a"},
                 false},
        RuleCase{"UnknownConditionNeverHolds",
                 R"([{"action":"allow","moon":{"phase":"full"}}])",
                 "linux",
                 "",
                 {},
                 false}),
    [](const ::testing::TestParamInfo<RuleCase>& info) { return std::string(info.param.name); });

// key is LibraryKey: the group and artifact with the version dropped, followed by the classifier,
// if any.
struct MavenCase {
    const char* name;
    std::string library;
    std::string path;
    std::string key;
};

class MavenNames : public ::testing::TestWithParam<MavenCase> {};

// A classifier adds "-natives-linux" to the file name, and "@zip" sets the extension, with jar as
// the default. Fewer than three parts, ".." or '/' in the artifact give an empty path, while the
// key is still built from the first two parts.
TEST_P(MavenNames, PathAndKey) {
    EXPECT_EQ(MavenRelativePath(GetParam().library, LinuxConventions()), GetParam().path);
    EXPECT_EQ(LibraryKey(GetParam().library), GetParam().key);
}

INSTANTIATE_TEST_SUITE_P(
    Table, MavenNames,
    ::testing::Values(
        MavenCase{"Plain", "org.lwjgl:lwjgl:3.3.1", "org/lwjgl/lwjgl/3.3.1/lwjgl-3.3.1.jar",
                  "org.lwjgl:lwjgl:"},
        MavenCase{"Classifier", "org.lwjgl:lwjgl:3.3.1:natives-linux",
                  "org/lwjgl/lwjgl/3.3.1/lwjgl-3.3.1-natives-linux.jar",
                  "org.lwjgl:lwjgl:natives-linux"},
        MavenCase{"Extension", "de.oceanlabs.mcp:mcp_config:1.20.1@zip",
                  "de/oceanlabs/mcp/mcp_config/1.20.1/mcp_config-1.20.1.zip",
                  "de.oceanlabs.mcp:mcp_config:"},
        MavenCase{"ClassifierAndExtension", "net.minecraftforge:forge:1.20.1-47.3.22:client@jar",
                  "net/minecraftforge/forge/1.20.1-47.3.22/forge-1.20.1-47.3.22-client.jar",
                  "net.minecraftforge:forge:client"},
        MavenCase{"TooFewParts", "org.lwjgl:lwjgl", "", "org.lwjgl:lwjgl:"},
        MavenCase{"DotDotRefused", "org:..:1", "", "org:..:"},
        MavenCase{"SeparatorRefused", "org:a/b:1", "", "org:a/b:"}),
    [](const ::testing::TestParamInfo<MavenCase>& info) { return std::string(info.param.name); });

// The child's asm 9.7.1 and a.b:c:2 share keys with the parent's 9.3 and c:1, which are therefore
// left out. d:e:1 has only an escaping artifact path, and its Maven path was never written, so it
// is dropped, while f:g:1 is kept. Child entries come before the parent's, and the parent's jar
// closes the classpath.
TEST_F(ModernVersions, ChildLibraryReplacesTheParentsOtherVersion) {
    testing::WriteManifest(Game(), "child",
                           R"({"inheritsFrom":"parent","mainClass":"M","libraries":[)"
                           R"({"name":"org.ow2.asm:asm:9.7.1"},{"name":"a.b:c:2"}],)"
                           R"("arguments":{"game":["x"],"jvm":["-cp","${classpath}"]}})");
    testing::WriteManifest(
        Game(), "parent",
        R"({"libraries":[{"name":"org.ow2.asm:asm:9.3"},{"name":"a.b:c:1"},)"
        R"({"name":"d:e:1","downloads":{"artifact":{"path":"../../outside.jar"}}},)"
        R"({"name":"f:g:1","downloads":{"artifact":{"path":"f/g/1/g-1.jar"}}}]})");
    for (const char* jar :
         {"org/ow2/asm/asm/9.7.1/asm-9.7.1.jar", "org/ow2/asm/asm/9.3/asm-9.3.jar",
          "a/b/c/2/c-2.jar", "a/b/c/1/c-1.jar", "f/g/1/g-1.jar"}) {
        WriteFile(Game() + "/libraries/" + jar, "");
    }
    const Arguments argv = Argv(Request("child"));
    const std::string l = Game() + "/libraries/";
    // An artifact path that leaves the libraries folder is never used.
    EXPECT_EQ(After(argv, "-cp"), l + "org/ow2/asm/asm/9.7.1/asm-9.7.1.jar:" + l +
                                      "a/b/c/2/c-2.jar:" + l + "f/g/1/g-1.jar:" + Game() +
                                      "/versions/parent/parent.jar");
}

}  // namespace
}  // namespace tavrin
