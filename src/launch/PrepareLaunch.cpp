/*
 * Turns the settings and a logged-in identity into a LaunchRequest, and a request into argument
 * text and argv. MakeLaunchRequest copies the settings, falling back to DefaultMaxMemoryMb when
 * Memory is empty. PrepareLaunchArguments resolves the manifest chain, or takes one already
 * resolved, refuses an empty heap size and turns BuildLaunchArguments' failure text into an error
 * naming the version's manifest.
 */
#include "launch/PrepareLaunch.h"

#include <algorithm>

#include "launch/LaunchArguments.h"
#include "launch/SplitCommandLine.h"
#include "launch/VersionManifest.h"
#include "platform/SystemInfo.h"

namespace tavrin {

// A quarter of the memory in megabytes, clamped to 1024–4096: 16 GiB gives 4096, 8 GiB gives 2048,
// 2 GiB gives 512 and so 1024, 64 GiB gives 16384 and so 4096.
int DefaultMaxMemoryMb(std::uint64_t physicalMemoryBytes) {
    constexpr std::uint64_t kMegabyte = 1024 * 1024;
    constexpr std::uint64_t kLeast = 1024;
    constexpr std::uint64_t kMost = 4096;
    const std::uint64_t quarter = physicalMemoryBytes / 4 / kMegabyte;
    return static_cast<int>(std::min(std::max(quarter, kLeast), kMost));
}

int DefaultMaxMemoryMb() {
    return DefaultMaxMemoryMb(PhysicalMemoryBytes());
}

LaunchRequest MakeLaunchRequest(const SettingsValues& settings, const std::string& versionId,
                                const std::string& playerName, const std::string& accessToken,
                                const std::string& uuid, const std::string& userProperties) {
    LaunchRequest request;
    request.versionId = versionId;
    request.javaPath = settings.javaPath;
    request.playerName = playerName;
    request.accessToken = accessToken;
    request.uuid = uuid;
    request.userProperties = userProperties;
    request.maxMemoryMb =
        settings.memory.empty() ? std::to_string(DefaultMaxMemoryMb()) : settings.memory;
    request.jvmOptions = settings.jvm;
    request.windowHeight = settings.high;
    request.windowWidth = settings.wide;
    request.serverAddress = settings.autoJoin;
    request.launcherName = kMainWindowLauncherName;
    request.logName = kMainWindowLogName;
    return request;
}

Result<PreparedLaunch> PrepareLaunchArguments(const GameContext& context,
                                              const LaunchRequest& request,
                                              const GameFiles& files) {
    Result<LaunchManifests> manifests = LaunchManifests::Resolve(context, request.versionId, files);
    if (!manifests) {
        // A chain that cannot be resolved passes its error on unchanged.
        return manifests.GetError();
    }
    return PrepareLaunchArguments(context, manifests.Value(), request, files);
}

Result<PreparedLaunch> PrepareLaunchArguments(const GameContext& context,
                                              const LaunchManifests& manifests,
                                              const LaunchRequest& request,
                                              const GameFiles& files) {
    if (request.maxMemoryMb.empty()) {
        return MakeError("the Memory setting (maximum Java heap in megabytes) is empty");
    }
    PreparedLaunch prepared;
    // BuildLaunchArguments fills prepared.argv through the reference and returns the text; text
    // equal to kLaunchArgumentsFailure means no game arguments were found.
    prepared.text = BuildLaunchArguments(context, manifests, request, files, prepared.argv);
    if (prepared.text == kLaunchArgumentsFailure) {
        return MakeError("version \"" + request.versionId +
                             "\" yields no game arguments (no minecraftArguments or "
                             "arguments.game in its manifests)",
                         context.ManifestPath(request.versionId));
    }
    return prepared;
}

}  // namespace tavrin
