#pragma once

#include <functional>
#include <string>

#include "common/Result.h"
#include "launch/AuthlibAgent.h"
#include "launch/GameContext.h"
#include "launch/GameFiles.h"
#include "launch/GameProcess.h"
#include "launch/LaunchRequest.h"
#include "launch/LaunchState.h"
#include "launch/Natives.h"
#include "launch/PrepareLaunch.h"

namespace tavrin {

// What the chain asks of the Java runtime that runs it.
struct JavaNeeds {
    std::string versionId;
    int requiredMajor = 0;       // javaVersion.majorVersion of the chain; 0 when it has none
    bool launchWrapper = false;  // the chain starts through LaunchWrapper (needs Java 8)
    std::string selectedPath;    // the runtime the settings name
};

// The runtime a launch runs on, and what the player should hear about the choice (empty
// when the selected runtime was simply used).
struct JavaPick {
    std::string path;
    std::string note;
};

// Chooses the runtime for a chain; an error when none can run it. Given by the front ends,
// which know where runtimes are found.
using ChooseJava = std::function<Result<JavaPick>(const JavaNeeds&)>;

// The steps of the road that a front end shows.
enum class LaunchStep {
    CompletingFiles,   // the version's missing files are being fetched ("补全文件")
    JavaChosen,        // `java` is filled
    NativesExtracted,  // `natives` is filled
};

struct LaunchStepReport {
    LaunchStep step;
    JavaPick java;
    NativesReport natives;
};

// Hears of each step on the launching thread, after the step. Returning false stops the
// launch there (a window that closed, say). It may take its time: the window keeps each
// status title up for a while before the road goes on.
using LaunchProgress = std::function<bool(const LaunchStepReport&)>;

// Makes the chain's files whole (fetching what is missing); an error says which files are
// still missing. Given by the front ends, which own the network settings.
using CompleteFiles = std::function<Result<void>(const LaunchManifests&)>;

struct LaunchRoadOptions {
    ChooseJava chooseJava;        // empty: the request's javaPath is used as it is
    CompleteFiles completeFiles;  // empty: the files are taken as they are
    LaunchProgress progress;      // may be empty
    // The version whose natives are unpacked when it differs from the request's.
    std::string nativesVersionId;
    // The authentication agent of a third-party account service; no jar: none.
    AuthlibAgent authlibAgent;
};

// A launch that has started.
struct LaunchStarted {
    int processId = 0;
    std::string javaPath;     // the runtime it runs on
    PreparedLaunch prepared;  // the arguments it was given
};

// The one road from a request to a running game, for the window and the command line alike:
// resolve the version chain, complete its files, check the authentication agent and put it before
// the main class (a jar that is not the agent stops the launch), choose the Java runtime, unpack
// the natives, write what the game's logging needs, build the arguments, start the game with its
// output read into the launch log and the request's callback. Each failure says why in a text the
// front ends show as it is; nothing starts then. Runs on the launching thread.
Result<LaunchStarted> RunLaunchRoad(const GameContext& context, LaunchRequest request,
                                    const LaunchRoadOptions& options, LaunchState& state,
                                    GameProcess& game, const GameFiles& files = {});

}  // namespace tavrin
