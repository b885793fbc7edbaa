/*
 * Parses the argument shape shared by the commands that start from a version: one VERSION and
 * --player NAME. A command's own options may claim each argument first. It also loads the settings
 * file beside the program.
 */
#include "FrontEndContext.h"

#include "common/Text.h"
#include "platform/ProgramDirectory.h"

namespace tavrin::cli {

VersionArguments ParseVersionArguments(const std::vector<std::string>& args,
                                       const std::string& usage, const OwnOption& ownOption) {
    VersionArguments parsed;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // The command's own option gets the first look at every argument, so it can even claim
        // --player; an error it fills ends parsing at once.
        if (ownOption && ownOption(args, i, parsed.error)) {
            if (!parsed.error.empty()) {
                return parsed;
            }
        } else if (arg == "--player") {
            if (i + 1 >= args.size()) {
                parsed.error = "--player needs a NAME";
                return parsed;
            }
            parsed.playerName = args[++i];
            parsed.playerGiven = true;
        } else if (StartsWith(arg, "--")) {
            parsed.error = "unknown option " + arg;
            return parsed;
        } else if (parsed.versionId.empty()) {
            parsed.versionId = arg;
        } else {
            parsed.error = "more than one VERSION given: " + arg;
            return parsed;
        }
    }
    if (parsed.versionId.empty()) {
        // Also reached with an empty argument list, which is refused with the usage.
        parsed.error = "missing VERSION; usage: " + usage;
    }
    return parsed;
}

FrontEndSettings::FrontEndSettings() : file(SettingsFilePath(ProgramDirectory())) {
    LoadSettings(file, settings);
}

}  // namespace tavrin::cli
