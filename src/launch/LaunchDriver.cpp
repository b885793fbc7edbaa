#include "launch/LaunchDriver.h"

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "launch/LaunchArguments.h"
#include "launch/LaunchLog.h"
#include "launch/SplitCommandLine.h"

namespace tavrin {

namespace {

bool SomethingAt(const std::string& path) {
    std::error_code error;
    return !path.empty() && std::filesystem::exists(path, error);
}

}  // namespace

int LaunchGame(const GameContext& context, const LaunchRequest& request, LaunchState& state,
               GameProcess& game, const GameFiles& files) {
    state.SetLogName({});
    if (request.outputCallback) {
        state.SetCallback(request.outputCallback);
    }

    const std::string java = files.HostPath(request.javaPath);
    if (!SomethingAt(java)) {
        return kLaunchJavaMissing;
    }

    // The earlier game's output must not reach this launch's log or callback.
    state.StopReader();
    // This launch's reader hides its secrets in everything the game prints.
    state.SetSecrets(RequestSecrets(request));
    const std::string arguments = BuildLaunchArguments(context, request, files);
    if (arguments == kLaunchArgumentsFailure) {
        return kLaunchNoGameArguments;
    }

    // The reader writes where this machine finds the game directory.
    const GameContext hostContext{files.HostPath(context.gameDirectory), &HostConventions()};
    if (!request.logName.empty()) {
        state.SetLogName(request.logName);
        // A log that cannot be written is not the player's problem: the launch goes on.
        [[maybe_unused]] Result<void> written =
            WriteLaunchLog("--------------------" + DateTimeText(std::chrono::system_clock::now()) +
                               "--------------------",
                           hostContext.LaunchLogPath(request.logName));
    }

    std::vector<std::string> argv{java};
    for (auto& argument : SplitCommandLine(arguments)) {
        argv.push_back(std::move(argument));
    }
    if (game.Start(argv, hostContext.gameDirectory)) {
        state.SetReaderThread(game.ReadOutput(state, hostContext, kOutputReadSize));
    }
    return game.ProcessId();
}

}  // namespace tavrin
