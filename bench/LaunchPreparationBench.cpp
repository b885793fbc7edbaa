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

#include "BenchGame.h"

extern char** environ;

namespace {

using tavrin::bench::kOldVersion;
using tavrin::bench::kVersion;
using tavrin::bench::PreparedGame;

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
