#include "launch/LaunchDriver.h"

#include <chrono>
#include <string>
#include <vector>

#include "launch/LaunchArguments.h"
#include "launch/LaunchLog.h"
#include "launch/SplitCommandLine.h"

namespace tavrin {

int LaunchGame(const GameContext& context, const LaunchRequest& request, LaunchState& state,
               GameProcess& game, const GameFiles& files) {
    state.SetLogName({});
    if (request.outputCallback) {
        state.SetCallback(request.outputCallback);
    }

    if (!files.AnythingAt(request.javaPath)) {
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
    [[maybe_unused]] Result<int> started =
        StartGame(context, request, request.javaPath, arguments, state, game, files);
    return game.ProcessId();
}

Result<int> StartGame(const GameContext& context, const LaunchRequest& request,
                      const std::string& javaPath, const std::string& arguments, LaunchState& state,
                      GameProcess& game, const GameFiles& files) {
    state.SetLogName({});
    if (request.outputCallback) {
        state.SetCallback(request.outputCallback);
    }
    // The earlier game's output must not reach this launch's log or callback.
    state.StopReader();
    // The new reader masks this launch's secrets in every line it hands on.
    state.SetSecrets(RequestSecrets(request));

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

    std::vector<std::string> argv{files.HostPath(javaPath)};
    for (auto& argument : SplitCommandLine(arguments)) {
        argv.push_back(std::move(argument));
    }
    Result<int> started = game.Start(argv, hostContext.gameDirectory);
    if (started) {
        state.SetReaderThread(game.ReadOutput(state, hostContext, kOutputReadSize));
    }
    return started;
}

}  // namespace tavrin
