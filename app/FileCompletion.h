#pragma once

#include "launch/GameContext.h"
#include "launch/LaunchRoad.h"
#include "settings/SettingsFile.h"

namespace tavrin::cli {

// The road's file step for the command line: the download settings of `settings`, progress
// on stderr (a bar when stderr is a terminal, a plain line every few seconds otherwise),
// prefixed with `command`.
CompleteFiles CommandLineFileCompletion(const SettingsFile& settings, const GameContext& context,
                                        bool verify, const char* command);

}  // namespace tavrin::cli
