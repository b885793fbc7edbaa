// tavrin-launcher --list-versions [--game-dir DIR]
// tavrin-launcher --list-java
// What the launcher's two lists would offer: the installed game versions (one id a line)
// and the Java runtimes found wherever players keep them, in the order a launch prefers them
// (version, bitness and path, tab-separated, one runtime a line; an unknown version or
// bitness is an empty field).
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "CommandRegistry.h"
#include "discovery/InstalledVersions.h"
#include "discovery/JavaRuntimeSearch.h"
#include "launch/GameContext.h"
#include "platform/JavaRegistration.h"
#include "platform/ProgramDirectory.h"
#include "platform/StandardOutput.h"

namespace {

int RunListVersions(const std::vector<std::string>& args) {
    tavrin::GameContext context;
    context.gameDirectory = tavrin::DefaultGameDirectory();
    if (args.size() == 2 && args[0] == "--game-dir") {
        context.gameDirectory = args[1];
    } else if (!args.empty()) {
        tavrin::WriteError("tavrin-launcher --list-versions: expected nothing or --game-dir DIR\n");
        return 2;
    }
    std::vector<std::string> versions;
    tavrin::ListVersions(context, versions);
    if (versions.empty()) {
        tavrin::PrintError("tavrin-launcher --list-versions: no versions in %s\n",
                           context.VersionsDirectory().c_str());
        return 1;
    }
    for (const std::string& id : versions) {
        tavrin::PrintOutput("%s\n", id.c_str());
    }
    return 0;
}

int RunListJava(const std::vector<std::string>& args) {
    if (!args.empty()) {
        tavrin::WriteError("tavrin-launcher --list-java: takes no arguments\n");
        return 2;
    }
    // Beside this program, in its game directory, JAVA_HOME, PATH, and beside the system's
    // registered java.
    const std::unique_ptr<tavrin::JavaRegistry> registry = tavrin::SystemJavaRegistry();
    tavrin::JavaRuntimeList runtimes;
    tavrin::FindJavaRuntimesEverywhere(
        runtimes, tavrin::HostJavaSearchPlaces(tavrin::ProgramDirectory(),
                                               tavrin::DefaultGameDirectory(), registry.get()));
    if (runtimes.empty()) {
        tavrin::WriteError("tavrin-launcher --list-java: no Java runtime found\n");
        return 1;
    }
    for (const tavrin::JavaRuntime& runtime : runtimes) {
        tavrin::PrintOutput("%s\t%s\t%s\n", runtime.version.c_str(), runtime.bitness.c_str(),
                            runtime.javawPath.c_str());
    }
    return 0;
}

const bool registeredVersions = tavrin::cli::RegisterCommand(
    {"--list-versions",
     "--list-versions [--game-dir DIR]   print the installed game versions, one id a line",
     &RunListVersions});
const bool registeredJava = tavrin::cli::RegisterCommand(
    {"--list-java",
     "--list-java   print the Java runtimes found: version, bitness and path, tab-separated",
     &RunListJava});

}  // namespace
