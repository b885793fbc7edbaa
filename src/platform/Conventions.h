#pragma once

#include <string>

namespace tavrin {

// What differs between the Windows and the Linux form of the launcher's texts: path and
// list separators, the Java executable, the "natives" member of the manifests. Core code
// takes one of these as a parameter, so tests can build the Windows text forms on Linux.
struct PlatformConventions {
    char pathSeparator;                // joins path pieces: '\\' on Windows, '/' on Linux
    char classpathSeparator;           // between classpath entries: ';' on Windows, ':' on Linux
    std::string javaExecutableName;    // "javaw.exe" on Windows, "java" on Linux
    std::string javaExecutableInHome;  // "bin\\javaw.exe" / "bin/java", below a runtime's home
    std::string nativesOsKey;          // member of "natives" read for this system
    std::string gameDirectoryName;     // ".minecraft" beside the program
    std::string nativesDirectoryName;  // "$natives" below the game directory
};

const PlatformConventions& WindowsConventions();
const PlatformConventions& LinuxConventions();

// The conventions of the system this build runs on.
const PlatformConventions& HostConventions();

// a + separator + b, with nothing removed or added otherwise (the launcher builds its
// paths by plain concatenation).
std::string JoinPath(const PlatformConventions& conventions, const std::string& a,
                     const std::string& b);

}  // namespace tavrin
