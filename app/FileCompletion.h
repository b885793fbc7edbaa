#pragma once

#include <functional>

#include "launch/GameContext.h"
#include "launch/LaunchRoad.h"
#include "net/Downloads.h"
#include "settings/SettingsFile.h"

namespace tavrin::cli {

// Download progress on stderr, prefixed with `command`: a bar when stderr is a terminal, a plain
// line every few seconds (and at the end) otherwise.
std::function<void(const DownloadProgress&)> CommandLineProgress(const char* command);

// The road's file step for the command line: the download settings of `settings`, progress
// on stderr (a bar when stderr is a terminal, a plain line every few seconds otherwise),
// prefixed with `command`.
CompleteFiles CommandLineFileCompletion(const SettingsFile& settings, const GameContext& context,
                                        bool verify, const char* command);

}  // namespace tavrin::cli
