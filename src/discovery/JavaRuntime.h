#pragma once

#include <string>
#include <vector>

namespace tavrin {

// One Java runtime found on the machine.
struct JavaRuntime {
    std::string version;    // JAVA_VERSION of the runtime's release file ("17.0.15"); may be empty
    std::string javawPath;  // the runtime's folder + separator + its Java executable below it
    std::string bitness;    // "64" or "32" from OS_ARCH of the release file; empty when unknown
};

// The application's list of runtimes, in the order they were found. Discovery only
// appends to it; the settings window shows it as it is.
using JavaRuntimeList = std::vector<JavaRuntime>;

}  // namespace tavrin
