#pragma once

#include <optional>
#include <string>
#include <vector>

#include "discovery/JavaRuntime.h"
#include "platform/Conventions.h"
#include "platform/JavaRegistration.h"

namespace tavrin {

// Where players keep Java runtimes. The front ends fill it from the program's own folders
// and the launcher's environment (HostJavaSearchPlaces); tests fill it with fixture folders.
struct JavaSearchPlaces {
    // Folders `jre`, `java` and `runtime` beside the program: a runtime a server pack ships.
    std::string programDirectory;
    // `runtime/<component>/<system>/<component>` below it: the official game runtimes.
    std::string gameDirectory;
    std::optional<std::string> javaHome;  // JAVA_HOME, when set
    std::optional<std::string> path;      // PATH, when set
    // The registered runtimes, whose siblings are searched last by FindJavaRuntimes' rules;
    // null searches none. Must outlive every search that uses these places.
    const JavaRegistry* registry = nullptr;
    PlatformConventions conventions = HostConventions();
};

// Finds the Java runtimes of every place, in this order, and appends them to `list`:
//  1. beside the program: `jre`, `java`, `runtime`, each holding the executable below its home
//     itself or in one of its subfolders (those in name order);
//  2. the official layout below the game directory (components in name order, then the
//     system names of OfficialRuntimeSystemNames);
//  3. JAVA_HOME;
//  4. each folder of PATH in order, the executable listed as the file it resolves to through
//     links (empty and relative entries are skipped: they name whatever folder the launcher
//     was started from);
//  5. the registered runtimes' siblings (FindJavaRuntimes, its rules and order unchanged),
//     for each registration in the order RegisteredJavaHomes gives.
// Version and bitness come from each runtime's release file. A runtime whose executable
// resolves to one found earlier in this search is left out, so each is listed once, at its
// first place. Returns how many were appended.
int FindJavaRuntimesEverywhere(JavaRuntimeList& list, const JavaSearchPlaces& places);

// The <system> folder names the official runtimes use for this kind of system: "linux" and
// "linux-i386" on Linux, the three Windows names on Windows.
std::vector<std::string> OfficialRuntimeSystemNames(const PlatformConventions& conventions);

// The places of this launcher: the given program and game directories, this process's
// JAVA_HOME and PATH, and `registry` (may be null). For the front ends only.
JavaSearchPlaces HostJavaSearchPlaces(const std::string& programDirectory,
                                      const std::string& gameDirectory,
                                      const JavaRegistry* registry);

}  // namespace tavrin
