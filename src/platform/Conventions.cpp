/*
 * Holds one fixed table of launcher texts per system, each built once on its first call as a
 * function-local static and returned by reference. HostConventions picks between the tables when
 * compiling.
 */
#include "platform/Conventions.h"

namespace tavrin {

const PlatformConventions& WindowsConventions() {
    static const PlatformConventions conventions{
        '\\', ';', "javaw.exe", "bin\\javaw.exe", "windows", ".minecraft", "$natives",
    };
    return conventions;
}

const PlatformConventions& LinuxConventions() {
    static const PlatformConventions conventions{
        '/', ':', "java", "bin/java", "linux", ".minecraft", "$natives",
    };
    return conventions;
}

const PlatformConventions& HostConventions() {
#ifdef _WIN32
    return WindowsConventions();
#else
    return LinuxConventions();
#endif
}

std::string JoinPath(const PlatformConventions& conventions, const std::string& a,
                     const std::string& b) {
    // With the Linux table, "a" and "b" give "a/b", while "a/" and "b" give "a//b".
    std::string joined = a;
    joined += conventions.pathSeparator;
    joined += b;
    return joined;
}

}  // namespace tavrin
