// --list-remote, --install and --install-fabric, run from a copy of the built program with an
// empty game directory beside it, against a local copy of the version services whose version
// is the demo game; what they install is then started with the real Java runtime.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "RemoteLayout.h"
#include "common/Sha1.h"
#include "platform/Process.h"
#include "support/TestServer.h"
#include "support/TestTempDir.h"
#include "support/WholeFile.h"

namespace tavrin {
namespace {

namespace fs = std::filesystem;
using test::ReadWholeFile;
using test::RemoteLayout;
using test::TestServer;
using test::TestTempDir;
using test::WriteWholeFile;

// Collects one finished run of the launcher. `status` stays -1 when the process could not be
// started or its exit status could not be read, because Run returns the default in both cases.
struct RunResult {
    int status = -1;
    std::string output;  // standard output and error together
};

// Root of the built demo game tree. The served client jar, library and natives are read from here,
// and installed files are compared against it byte for byte.
const std::string kDemo = TAVRIN_DEMO_GAME_DIR;

// Each test gets its own copy of the launcher in app/, an empty app/.minecraft game directory
// beside it, a local download server over m_served that logs requests to m_logs, and a
// RemoteLayout that publishes versions into the served tree.
class InstallCommand : public ::testing::Test {
  protected:
    // The launcher is copied rather than run in place, so the settings file and game directory
    // next to it belong to this test alone. Order matters: the server must be up before the
    // layout, which serves through it, and before WriteSettings, which needs its URLs.
    void SetUp() override {
        ASSERT_TRUE(m_dir.Ok() && m_served.Ok() && m_logs.Ok());
        m_program = m_dir / "app/tavrin-launcher";
        fs::create_directories(m_dir / "app/.minecraft");
        fs::copy_file(TAVRIN_LAUNCHER, m_program);
        m_server = std::make_unique<TestServer>(
            test::TestServerOptions{.root = m_served.Path().string(),
                                    .script = "download_server.py",
                                    .extraArgs = {"--log", m_logs / "server.log"}});
        ASSERT_TRUE(m_server->Ok());
        m_layout = std::make_unique<RemoteLayout>(m_served.Path().string(), *m_server);
        WriteSettings(m_server->Url("/assets/"));
        // The old alpha and the snapshot carry "{}" as their JSON. They are never installed and
        // exist only so --list-remote has types and dates to filter and sort.
        m_layout->AddVersion("old-alpha", "old_alpha", "2010-06-30T00:00:00+00:00", "{}");
        m_layout->AddVersion("tavrin-remote", "release", "2024-05-01T10:00:00+00:00",
                             RemoteDemo("/"));
        m_layout->AddVersion("24w01a", "snapshot", "2024-01-03T10:00:00+00:00", "{}");
    }

    // Writes the settings file as CRLF-terminated "[Section]" and "Key=value" lines. It points
    // Java at the demo runtime and points both the version list and the Fabric meta service at the
    // server root.
    void WriteSettings(const std::string& assets) {
        WriteWholeFile(m_dir / "app/TavrinLauncherConfig.log",
                       "[JavaPath]\r\nJavaPath=" + std::string(TAVRIN_DEMO_JAVA) +
                           "\r\n[VersionListServer]\r\nVersionListServer=" + m_server->Url("/") +
                           "\r\n[FabricMetaServer]\r\nFabricMetaServer=" + m_server->Url("/") +
                           "\r\n[AssetsServer]\r\nAssetsServer=" + assets + "\r\n");
    }

    // The demo game as an official version: its client jar (served below `clientPrefix`), its
    // library, its natives as the old classifier, and an asset index.
    std::string RemoteDemo(const std::string& clientPrefix) {
        // Serves a demo file at `served` below `prefix` and returns the download object that
        // RemoteLayout::Serve builds for it. When `path` is given, a "path" key is spliced in
        // right after the opening brace (insert at position 1); library artifacts carry one and
        // the client download does not.
        auto file = [&](const std::string& served, const std::string& demoPath,
                        const std::string& path = "", const std::string& prefix = "/") {
            std::string object =
                m_layout->Serve(served, ReadWholeFile(kDemo + "/" + demoPath), prefix);
            if (!path.empty()) {
                object.insert(1, R"("path":")" + path + R"(",)");
            }
            return object;
        };
        // The classifier is named after the pointer width, for example natives-linux-64 on a
        // 64-bit build. The version JSON maps linux to natives-linux-${arch}, so the launcher must
        // substitute the architecture to find this entry.
        const std::string natives = "tavrin/demo/demo-natives/1.0/demo-natives-1.0-natives-linux-" +
                                    std::to_string(sizeof(void*) * 8) + ".jar";
        // The index lists one object, keyed by the SHA-1 of the UTF-8 text 你好, whose size is 6
        // bytes (three per character). The "id" key is then spliced into the index's download
        // object just after its opening brace.
        std::string index =
            m_layout->Serve("indexes/remote.json", R"({"objects":{"lang/zh_cn.json":{"hash":")" +
                                                       Sha1Hex("你好") + R"(","size":6}}})");
        index.insert(1, R"("id":"remote",)");
        // Stores the object in the served tree as assets/<first two hex digits of its hash>/<full
        // hash>, below the assets root that WriteSettings names.
        WriteWholeFile(
            m_served / ("assets/" + Sha1Hex("你好").substr(0, 2) + "/" + Sha1Hex("你好")), "你好");
        // The version JSON is built by hand. minecraftArguments holds ${...} placeholders the
        // launcher must fill. Only the client download takes `clientPrefix`, so a test can route
        // just that jar through a fault path.
        return R"({"id":"tavrin-remote","type":"release","mainClass":"tavrin.demo.DemoGame",)"
               R"("minecraftArguments":"--username ${auth_player_name} --version ${version_name})"
               R"( --gameDir ${game_directory} --assetsDir ${assets_root} --assetIndex)"
               R"( ${assets_index_name} --uuid ${auth_uuid} --accessToken ${auth_access_token})"
               R"( --userType ${user_type}","assets":"remote","assetIndex":)" +
               index + R"(,"downloads":{"client":)" +
               file("client/tavrin-remote.jar", "versions/tavrin-demo-base/tavrin-demo-base.jar",
                    "", clientPrefix) +
               R"(},"libraries":[{"name":"tavrin.demo:greeting:1.0","downloads":{"artifact":)" +
               file("maven/tavrin/demo/greeting/1.0/greeting-1.0.jar",
                    "libraries/tavrin/demo/greeting/1.0/greeting-1.0.jar",
                    "tavrin/demo/greeting/1.0/greeting-1.0.jar") +
               R"(}},{"name":"tavrin.demo:demo-natives:1.0","natives":{"linux":)"
               R"("natives-linux-${arch}"},"downloads":{"classifiers":{"natives-linux-)" +
               std::to_string(sizeof(void*) * 8) + R"(":)" +
               file("maven/" + natives, "libraries/" + natives, natives) + "}}}]}";
    }

    // Puts the copied launcher in front of the arguments. The working directory is the test's
    // temporary directory, not app/.
    Result<Process> Start(std::vector<std::string> args) {
        args.insert(args.begin(), m_program);
        return Process::Start(args, m_dir.Path());
    }

    // Reads output in 4096-byte chunks until a read fails or returns 0, and only then waits for
    // exit. Reading first keeps a child that fills its output pipe from stalling. If the start
    // fails, the test is marked failed and status stays -1.
    RunResult Run(std::vector<std::string> args) {
        RunResult result;
        auto started = Start(std::move(args));
        if (!started) {
            ADD_FAILURE() << started.GetError().Describe();
            return result;
        }
        char buffer[4096];
        for (;;) {
            auto got = started.Value().ReadSome(buffer, sizeof buffer);
            if (!got || got.Value() == 0) {
                break;
            }
            result.output.append(buffer, got.Value());
        }
        result.status = started.Value().WaitForExit().ValueOr(-1);
        return result;
    }

    // Game("") is the game directory itself, with a trailing slash, which FinalFiles and the final
    // loop walk.
    std::string Game(const std::string& path) const { return m_dir / ("app/.minecraft/" + path); }

    // Every file below the game directory whose name is a final one (no temporary file).
    std::vector<fs::path> FinalFiles() const {
        std::vector<fs::path> files;
        for (const auto& entry : fs::recursive_directory_iterator(Game(""))) {
            // Matched as a substring of the file name, so a name such as x.jar.tavrin-part is left
            // out. Directories are never listed.
            if (entry.is_regular_file() &&
                entry.path().filename().string().find(".tavrin-part") == std::string::npos) {
                files.push_back(entry.path());
            }
        }
        return files;
    }

    // Searches the whole log text, restarting one character past each hit. Every occurrence
    // counts, not every line.
    std::size_t Requests(const std::string& containing) const {
        const std::string log = ReadWholeFile(m_logs / "server.log");
        std::size_t count = 0;
        for (std::size_t at = log.find(containing); at != std::string::npos;
             at = log.find(containing, at + 1)) {
            ++count;
        }
        return count;
    }

    // Declared before m_server and m_layout, so they are destroyed after them and the server is
    // gone before its root and log directory are removed.
    TestTempDir m_dir;
    TestTempDir m_served;
    TestTempDir m_logs;
    std::string m_program;
    std::unique_ptr<TestServer> m_server;
    std::unique_ptr<RemoteLayout> m_layout;
};

TEST_F(InstallCommand, ListsInstallsAndTheInstalledVersionLaunches) {
    // Without a kind only releases are listed, one line each: id, type and the date part of the
    // release time, separated by tabs.
    RunResult releases = Run({"--list-remote"});
    EXPECT_EQ(releases.status, 0) << releases.output;
    EXPECT_EQ(releases.output, "tavrin-remote\trelease\t2024-05-01\n");
    // "all" sorts newest first by release time (2024-05-01, 2024-01-03, 2010-06-30), not in the
    // order the versions were added.
    RunResult all = Run({"--list-remote", "all"});
    EXPECT_EQ(all.output,
              "tavrin-remote\trelease\t2024-05-01\n24w01a\tsnapshot\t2024-01-03\n"
              "old-alpha\told_alpha\t2010-06-30\n");
    EXPECT_EQ(Run({"--list-remote", "snapshot"}).output, "24w01a\tsnapshot\t2024-01-03\n");
    EXPECT_EQ(Requests("version_manifest_v2.json"), 1u);  // then from the cache
    // An unknown kind is a usage error, exit status 2.
    EXPECT_EQ(Run({"--list-remote", "newest"}).status, 2);

    // A successful install prints the version id and at least one download progress line.
    RunResult install = Run({"--install", "tavrin-remote"});
    EXPECT_EQ(install.status, 0) << install.output;
    EXPECT_NE(install.output.find("tavrin-remote\n"), std::string::npos) << install.output;
    EXPECT_NE(install.output.find("--install: downloading: "), std::string::npos) << install.output;
    EXPECT_EQ(ReadWholeFile(Game("versions/tavrin-remote/tavrin-remote.jar")),
              ReadWholeFile(kDemo + "/versions/tavrin-demo-base/tavrin-demo-base.jar"));

    // Runs the installed version under the real Java runtime. The native line can only appear if
    // the natives classifier for this architecture was installed.
    RunResult launch = Run({"--launch", "tavrin-remote", "--player", "Installed"});
    EXPECT_EQ(launch.status, 0) << launch.output;
    EXPECT_NE(launch.output.find("player: Installed\n"), std::string::npos) << launch.output;
    EXPECT_NE(launch.output.find("native library: loaded (answer 42)\n"), std::string::npos)
        << launch.output;
    EXPECT_NE(launch.output.find("Tavrin demo game finished\n"), std::string::npos);

    // --install takes exactly one argument. --install-fabric with none or with three is refused.
    // The argument count is printed to tell the cases apart.
    for (const std::vector<std::string>& wrong :
         std::vector<std::vector<std::string>>{{"--install"},
                                               {"--install", "a", "b"},
                                               {"--install-fabric"},
                                               {"--install-fabric", "a", "b", "c"}}) {
        EXPECT_EQ(Run(wrong).status, 2) << wrong.size();
    }
    // A well-formed id missing from the list is a runtime failure (status 1), not a usage error.
    RunResult unknown = Run({"--install", "9.9"});
    EXPECT_EQ(unknown.status, 1);
    EXPECT_NE(unknown.output.find("no such version in the official version list: 9.9"),
              std::string::npos)
        << unknown.output;
    // An id that would leave versions/ is refused as a usage error, and nothing is created beside
    // the game directory.
    RunResult escaping = Run({"--install", "../x"});
    EXPECT_EQ(escaping.status, 2) << escaping.output;
    EXPECT_FALSE(fs::exists(m_dir / "app/x"));
}

TEST_F(InstallCommand, FabricOverTheOfficialVersionIsInstalledAndBuildsItsCommand) {
    // 0.9.0 is not stable, so without a loader version the install must pick 0.8.1, the only
    // profile served.
    m_layout->AddFabric("tavrin-remote", {{"0.9.0", false}, {"0.8.1", true}});
    m_layout->AddFabricProfile(
        "tavrin-remote", "0.8.1",
        // A jar the JVM can open stands in for the loader's.
        m_layout->FabricProfile(
            "tavrin-remote", "0.8.1", "tavrin.demo.DemoGame",
            ReadWholeFile(kDemo + "/libraries/tavrin/demo/greeting/1.0/greeting-1.0.jar")));
    // Installing Fabric also installs the official version it inherits from, so the parent's
    // client jar must be present afterwards.
    RunResult install = Run({"--install-fabric", "tavrin-remote"});
    EXPECT_EQ(install.status, 0) << install.output;
    EXPECT_NE(install.output.find("fabric-loader-0.8.1-tavrin-remote\n"), std::string::npos)
        << install.output;
    EXPECT_TRUE(fs::exists(Game("versions/tavrin-remote/tavrin-remote.jar")));

    // The printed command must hold both the loader jar from the profile and the parent's client
    // jar.
    RunResult command =
        Run({"--print-command", "fabric-loader-0.8.1-tavrin-remote", "--player", "Fabric"});
    EXPECT_EQ(command.status, 0) << command.output;
    EXPECT_NE(command.output.find("fabric-loader-0.8.1.jar"), std::string::npos) << command.output;
    EXPECT_NE(command.output.find("tavrin-remote.jar"), std::string::npos) << command.output;
    RunResult launch = Run({"--launch", "fabric-loader-0.8.1-tavrin-remote", "--player", "F"});
    EXPECT_EQ(launch.status, 0) << launch.output;
    EXPECT_NE(launch.output.find("Tavrin demo game finished\n"), std::string::npos)
        << launch.output;
}

// Killed while the client jar trickles in: no file under its final name is partial, and a
// second run completes the install.
TEST_F(InstallCommand, KilledMidInstallLeavesNoPartialFileAndASecondRunCompletes) {
    // The demo JSON with its client under /fault/trickle/. The first "tavrin-remote" (13
    // characters) is the id, which becomes tavrin-slow; the served client path keeps its old name.
    m_layout->AddVersion("tavrin-slow", "release", "2025-01-01T00:00:00+00:00", [&] {
        std::string json = RemoteDemo("/fault/trickle/");
        json.replace(json.find("tavrin-remote"), 13, "tavrin-slow");
        return json;
    }());
    auto started = Start({"--install", "tavrin-slow"});
    ASSERT_TRUE(started.Ok()) << started.GetError().Describe();
    // The temporary name is the final name plus .tavrin-part. Its appearance shows the jar
    // download has begun.
    const std::string partial = Game("versions/tavrin-slow/tavrin-slow.jar.tavrin-part");
    // Polls every 20 ms for up to 20 seconds.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!fs::exists(partial) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_TRUE(fs::exists(partial)) << "the client jar never began";
    ::kill(started.Value().Id(), SIGKILL);
    (void)started.Value().WaitForExit();

    // SIGKILL allows no cleanup, so the final jar must not exist.
    EXPECT_FALSE(fs::exists(Game("versions/tavrin-slow/tavrin-slow.jar")));
    // Whatever has its final name is whole: the list, the JSON, the libraries.
    for (const fs::path& file : FinalFiles()) {
        const std::string name = file.filename().string();
        if (name == "tavrin-slow.json") {
            EXPECT_NE(ReadWholeFile(file.string()).find("\"tavrin-slow\""), std::string::npos);
        } else if (name == "greeting-1.0.jar") {
            EXPECT_EQ(
                ReadWholeFile(file.string()),
                ReadWholeFile(kDemo + "/libraries/tavrin/demo/greeting/1.0/greeting-1.0.jar"));
        }
    }

    // The second run must succeed even with the killed run's temporary file still present.
    RunResult again = Run({"--install", "tavrin-slow"});
    EXPECT_EQ(again.status, 0) << again.output;
    EXPECT_EQ(ReadWholeFile(Game("versions/tavrin-slow/tavrin-slow.jar")),
              ReadWholeFile(kDemo + "/versions/tavrin-demo-base/tavrin-demo-base.jar"));
    // Checks whole path strings, so a leftover directory with that name fails as well as a file.
    for (const auto& entry : fs::recursive_directory_iterator(Game(""))) {
        EXPECT_EQ(entry.path().string().find(".tavrin-part"), std::string::npos) << entry.path();
    }
}

}  // namespace
}  // namespace tavrin
