#include "launch/LaunchRoad.h"

#include <utility>

#include "launch/LaunchDriver.h"
#include "launch/Log4jMend.h"
#include "launch/VersionManifest.h"

namespace tavrin {

namespace {

constexpr std::string_view kLaunchWrapperMain = "net.minecraft.launchwrapper.Launch";

bool Report(const LaunchRoadOptions& options, LaunchStepReport report) {
    return !options.progress || options.progress(report);
}

Error Stopped() {
    return MakeError("the launch was stopped");
}

}  // namespace

Result<LaunchStarted> RunLaunchRoad(const GameContext& context, LaunchRequest request,
                                    const LaunchRoadOptions& options, LaunchState& state,
                                    GameProcess& game, const GameFiles& files) {
    Result<LaunchManifests> resolved = LaunchManifests::Resolve(context, request.versionId, files);
    if (!resolved) {
        return resolved.GetError();
    }
    const LaunchManifests& manifests = resolved.Value();

    // Missing files are fetched before anything is chosen or built; a version whose files
    // cannot all be had does not start.
    if (options.completeFiles) {
        if (!Report(options, {LaunchStep::CompletingFiles, {}, {}})) {
            return Stopped();
        }
        if (Result<void> complete = options.completeFiles(manifests); !complete) {
            return complete.GetError();
        }
    }

    // The agent runs inside the game: a jar that is not the agent stops the launch before
    // anything is chosen or written.
    if (!options.authlibAgent.jarPath.empty()) {
        Result<std::vector<std::string>> agent = AuthlibAgentArguments(options.authlibAgent);
        if (!agent) {
            return agent.GetError();
        }
        request.javaAgentArguments = std::move(agent).Value();
    }

    if (options.chooseJava) {
        JavaNeeds needs;
        needs.versionId = request.versionId;
        needs.requiredMajor = RequiredJavaMajor(manifests);
        needs.launchWrapper = MainClass(manifests) == kLaunchWrapperMain;
        needs.selectedPath = request.javaPath;
        Result<JavaPick> pick = options.chooseJava(needs);
        if (!pick) {
            return pick.GetError();
        }
        request.javaPath = pick.Value().path;
        if (!Report(options, {LaunchStep::JavaChosen, pick.Value(), {}})) {
            return Stopped();
        }
    }
    if (!files.AnythingAt(request.javaPath)) {
        return MakeError("nothing at the Java path", request.javaPath);
    }

    // Built before anything is written, so a version that cannot start leaves no trace.
    Result<PreparedLaunch> prepared = PrepareLaunchArguments(context, manifests, request, files);
    if (!prepared) {
        return prepared.GetError();
    }

    NativesReport natives =
        options.nativesVersionId.empty() || options.nativesVersionId == request.versionId
            ? ExtractNatives(context, manifests, files)
            : ExtractNatives(context, options.nativesVersionId, files);
    if (!Report(options, {LaunchStep::NativesExtracted, {}, std::move(natives)})) {
        return Stopped();
    }

    // A game whose log4j runs lookups must not start without the configuration that stops
    // them: its arguments already point there.
    if (Result<void> written =
            WriteLog4jConfiguration(Log4jProtectionFor(context, manifests), files);
        !written) {
        return MakeError(
            "the logging configuration that protects this version cannot be written: " +
                written.GetError().message,
            written.GetError().context);
    }

    Result<int> started =
        StartGame(context, request, request.javaPath, prepared.Value().text, state, game, files);
    if (!started) {
        return MakeError("the game could not be started with " + request.javaPath + ": " +
                         started.GetError().Describe());
    }
    LaunchStarted launch;
    launch.processId = started.Value();
    launch.javaPath = request.javaPath;
    launch.prepared = std::move(prepared).Value();
    return launch;
}

}  // namespace tavrin
