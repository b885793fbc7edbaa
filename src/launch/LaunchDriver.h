#pragma once

#include <cstddef>

#include "launch/GameContext.h"
#include "launch/GameFiles.h"
#include "launch/GameProcess.h"
#include "launch/LaunchRequest.h"
#include "launch/LaunchState.h"

namespace tavrin {

// LaunchGame's results besides a process id.
inline constexpr int kLaunchJavaMissing = -4;      // nothing at the request's javaPath
inline constexpr int kLaunchNoGameArguments = -3;  // the version yields no game arguments

// How many bytes the output reader asks for at a time.
inline constexpr std::size_t kOutputReadSize = 4096;

// The one entry point that turns a request into a running game:
//  1. the shared log name is emptied;
//  2. the request's callback, when it has one, becomes the shared callback;
//  3. nothing (neither file nor folder) at javaPath: -4, nothing else happens;
//  4. the reader of the earlier launch stops logging (its game's output is still drained),
//     and the request's secrets (RequestSecrets) become the ones the next reader masks;
//  5. BuildLaunchArguments; no game arguments: -3, no log line, no process;
//  6. with a log name: it becomes the shared one and the header line
//     "--------------------" + DateTimeText(now) + "--------------------" goes on top of
//     <game directory>/<log name>.log;
//  7. the game starts: javaPath, then the argument text split as the Windows C runtime splits
//     it, in the game directory;
//  8. a reader thread takes the game's output (recorded in `state`);
//  9. the result is the process id of the latest successful start (0 if none ever succeeded;
//     a failed start is not reported otherwise).
// Runs on the launching thread; returns as soon as the game has started.
int LaunchGame(const GameContext& context, const LaunchRequest& request, LaunchState& state,
               GameProcess& game, const GameFiles& files = {});

// Steps 4 and 6 to 8 of LaunchGame for an argument text already built: the earlier reader
// stops, the log header goes on top, the game starts and its reader runs. The request's
// callback becomes the shared one and its log name the shared one (empty: no log). The
// result is the process id of the start, or the error that kept it from starting.
Result<int> StartGame(const GameContext& context, const LaunchRequest& request,
                      const std::string& javaPath, const std::string& arguments, LaunchState& state,
                      GameProcess& game, const GameFiles& files = {});

}  // namespace tavrin
