#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/Result.h"
#include "launch/GameContext.h"
#include "launch/GameFiles.h"
#include "launch/LaunchRequest.h"
#include "launch/VersionManifest.h"
#include "settings/LauncherSettings.h"

namespace tavrin {

// The launcher name and log name the main window gives every launch.
inline constexpr const char* kMainWindowLauncherName = "Mirelt";
inline constexpr const char* kMainWindowLogName = "Mireltlog";

// The heap a launch gets when the Memory setting is empty: a quarter of the machine's
// physical memory, at least 1024 and at most 4096 megabytes (1024 when it is unknown, 0).
int DefaultMaxMemoryMb(std::uint64_t physicalMemoryBytes);
// The same for this machine.
int DefaultMaxMemoryMb();

// The request the main window makes from the settings and the logged-in identity: Java
// path, heap, JVM options, window size and server from the settings (an empty Memory gives
// DefaultMaxMemoryMb(); an empty JavaPath stays empty, for the launch road to choose);
// launcher name "Mirelt" and log name "Mireltlog"; no output callback.
LaunchRequest MakeLaunchRequest(const SettingsValues& settings, const std::string& versionId,
                                const std::string& playerName, const std::string& accessToken,
                                const std::string& uuid, const std::string& userProperties);

// The argument text of one launch and the arguments the game receives from it.
struct PreparedLaunch {
    std::string text;               // what follows the quoted Java path
    std::vector<std::string> argv;  // SplitCommandLine(text)
};

// Builds the argument text like BuildLaunchArguments, but says why a launch cannot go on:
// a manifest of the chain is missing or not JSON, a parent is not installed, the versions
// inherit in a loop, the request has no heap size (the Memory setting), or the version
// yields no game arguments. The Java path is not checked here.
Result<PreparedLaunch> PrepareLaunchArguments(const GameContext& context,
                                              const LaunchRequest& request,
                                              const GameFiles& files = {});
// The same on a chain already resolved.
Result<PreparedLaunch> PrepareLaunchArguments(const GameContext& context,
                                              const LaunchManifests& manifests,
                                              const LaunchRequest& request,
                                              const GameFiles& files = {});

}  // namespace tavrin
