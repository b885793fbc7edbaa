// Preparing one launch: version id to argument text, on the real 1.20.1 Forge chain (the
// modern form) and the 1.12.2 Forge chain (the old form) with every library file present.
// Also the whole --print-command process, start to exit.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "launch/LaunchArguments.h"
#include "launch/Libraries.h"
#include "launch/PrepareLaunch.h"
#include "launch/Rules.h"
#include "launch/VersionManifest.h"

extern char** environ;

namespace {

constexpr const char* kVersion = "1.20.1-forge-47.3.22";
constexpr const char* kParent = "1.20.1";
constexpr const char* kOldVersion = "1.12.2-forge1.12.2-14.23.5.2815";
constexpr const char* kOldParent = "1.12.2";

// A program directory with a copy of the launcher, its settings file and a game directory
// holding the two manifests and an empty file for every library; removed at exit.
class PreparedGame {
  public:
    PreparedGame() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "tavrin-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            std::abort();
        }
        m_root = pattern;
        m_program = m_root + "/tavrin-launcher";
        m_context.gameDirectory = m_root + "/.minecraft";
        const std::filesystem::path data = std::filesystem::path(TAVRIN_BENCH_DATA) / "manifests";
        for (const char* id : {kVersion, kParent, kOldVersion, kOldParent}) {
            const std::filesystem::path target =
                std::filesystem::path(m_context.gameDirectory) / "versions" / id;
            std::filesystem::create_directories(target);
            std::filesystem::copy_file(data / id / (std::string(id) + ".json"),
                                       target / (std::string(id) + ".json"));
        }
        std::vector<std::string> paths = tavrin::CollectLibraries(m_context, kOldVersion);
        const tavrin::LaunchManifests modern = tavrin::LaunchManifests::Load(m_context, kVersion);
        for (const auto& entry : tavrin::ModernClasspathLibraries(
                 modern, tavrin::HostRuleEnvironment(tavrin::LinuxConventions()),
                 tavrin::LinuxConventions())) {
            paths.push_back(m_context.LibrariesDirectory() + "/" + entry.relativePath);
        }
        for (const std::string& path : paths) {
            std::filesystem::create_directories(std::filesystem::path(path).parent_path());
            std::ofstream(path).put('\0');
        }
        std::ofstream(m_root + "/TavrinLauncherConfig.log")
            << "[JavaPath]\r\nJavaPath=/usr/bin/java\r\n[Memory]\r\nMemory=4096\r\n"
               "[Jvm]\r\nJvm=-Xmn256m\r\n[PlayerName]\r\nPlayerName=Steve\r\n";
        std::filesystem::copy_file(TAVRIN_LAUNCHER_BINARY, m_program);
    }
    ~PreparedGame() {
        std::error_code error;
        std::filesystem::remove_all(m_root, error);
    }

    const tavrin::GameContext& Context() const { return m_context; }
    const std::string& Program() const { return m_program; }

    tavrin::LaunchRequest Request(const char* versionId = kVersion) const {
        tavrin::SettingsValues settings;
        settings.javaPath = "/usr/bin/java";
        settings.memory = "4096";
        settings.jvm = "-Xmn256m";
        settings.high = "480";
        settings.wide = "854";
        settings.autoJoin = "192.0.2.7:25565";
        return tavrin::MakeLaunchRequest(settings, versionId, "Steve", "", "", "");
    }

  private:
    std::string m_root;
    std::string m_program;
    tavrin::GameContext m_context;
};

PreparedGame& Game() {
    static PreparedGame game;
    return game;
}

// Everything from the version id: read both manifests, merge, collect and check the
// libraries, fill the template, split the text.
// Argument 0: the modern 1.20.1 Forge chain; 1: the old-form 1.12.2 Forge chain.
void BM_PrepareLaunch(benchmark::State& state) {
    const tavrin::LaunchRequest request =
        Game().Request(state.range(0) == 0 ? kVersion : kOldVersion);
    for (auto _ : state) {
        auto prepared = tavrin::PrepareLaunchArguments(Game().Context(), request);
        if (!prepared.Ok()) {
            state.SkipWithError(prepared.GetError().Describe().c_str());
            break;
        }
        benchmark::DoNotOptimize(prepared.Value().text.data());
    }
}
BENCHMARK(BM_PrepareLaunch)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The same with the manifests already read and parsed: what the file checks and the text
// assembly cost.
void BM_BuildFromLoadedManifests(benchmark::State& state) {
    const tavrin::LaunchRequest request =
        Game().Request(state.range(0) == 0 ? kVersion : kOldVersion);
    const tavrin::LaunchManifests manifests =
        tavrin::LaunchManifests::Load(Game().Context(), request.versionId);
    for (auto _ : state) {
        std::string text = tavrin::BuildLaunchArguments(Game().Context(), manifests, request);
        benchmark::DoNotOptimize(text.data());
    }
}
BENCHMARK(BM_BuildFromLoadedManifests)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The whole front end process: start, read settings and manifests, print, exit.
void BM_PrintCommandProcess(benchmark::State& state) {
    const std::string program = Game().Program();
    std::vector<char*> argv = {const_cast<char*>(program.c_str()),
                               const_cast<char*>("--print-command"), const_cast<char*>(kVersion),
                               nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    for (auto _ : state) {
        pid_t pid = 0;
        if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) != 0) {
            state.SkipWithError("cannot start the launcher");
            break;
        }
        int status = 0;
        if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("the launcher failed");
            break;
        }
    }
    posix_spawn_file_actions_destroy(&actions);
}
BENCHMARK(BM_PrintCommandProcess)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
