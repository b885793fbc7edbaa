#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "settings/LauncherSettings.h"
#include "settings/SettingsFile.h"

namespace tavrin::cli {

// What the commands that start from a version take: one VERSION and --player NAME.
struct VersionArguments {
    std::string versionId;
    std::string playerName;
    bool playerGiven = false;
    // Empty when the arguments were understood; otherwise what is wrong with them, for the
    // command to print after its own name.
    std::string error;
};

// A command's own option at args[i]: returns true when it is one (moving `i` past a value it
// takes, or filling `error` when the value is missing), false when it is not.
using OwnOption =
    std::function<bool(const std::vector<std::string>& args, std::size_t& i, std::string& error)>;

// Reads the arguments in order: the command's own options, --player NAME, then at most one
// VERSION; any other argument starting with "--" is refused. A missing VERSION is refused
// with `usage` in the message.
VersionArguments ParseVersionArguments(const std::vector<std::string>& args,
                                       const std::string& usage, const OwnOption& ownOption);

// The settings file beside the program and the settings it held when this was made.
struct FrontEndSettings {
    FrontEndSettings();

    const SettingsFile file;
    LauncherSettings settings;
};

}  // namespace tavrin::cli
