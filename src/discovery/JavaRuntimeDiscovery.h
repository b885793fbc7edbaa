#pragma once

#include <string_view>

#include "discovery/JavaRuntime.h"
#include "platform/Conventions.h"
#include "platform/JavaRegistration.h"

namespace tavrin {

// Finds the Java runtimes that sit beside the one the system registers as current: every
// sibling folder of the registered home (the home itself included) that holds the Java
// executable, with version and bitness from its release file. Appends them to `list` in
// the order the file system lists the folders; never clears, sorts or de-duplicates
// (folders linked to one another are listed once per name).
//
// Returns -1 when no runtime is registered (the list is unchanged), otherwise 0, also when
// nothing was found (for instance when the registered home is gone). Callers look at the
// list. The list must not be touched by another thread during the call.
int FindJavaRuntimes(JavaRuntimeList& list, const JavaRegistry& registry,
                     const PlatformConventions& conventions = HostConventions());

// "64" or "32" for the usual OS_ARCH texts of release files, empty for anything else.
std::string BitnessOfArchitecture(std::string_view osArch);

}  // namespace tavrin
