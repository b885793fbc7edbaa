/*
 * LauncherUtilities holds no state: each member forwards to the free function of the same name, or
 * to ReleaseVersionOfExecutable.
 */
#include "discovery/LauncherUtilities.h"

#include "discovery/InstalledVersions.h"
#include "discovery/JavaRuntimeDiscovery.h"
#include "discovery/JavaVersion.h"
#include "launch/LaunchLog.h"
#include "platform/MemoryTrim.h"

namespace tavrin {

void LauncherUtilities::ListVersions(const GameContext& context,
                                     std::vector<std::string>& list) const {
    // Qualified with tavrin:: so that the call reaches the free function rather than this member,
    // whose name hides it inside the class. The same holds for the forwards below.
    tavrin::ListVersions(context, list);
}

int LauncherUtilities::FindJavaRuntimes(JavaRuntimeList& list, const JavaRegistry& registry,
                                        const PlatformConventions& conventions) const {
    return tavrin::FindJavaRuntimes(list, registry, conventions);
}

std::string LauncherUtilities::JavaRuntimeVersion(const std::string& javaPath) const {
    // Uses the host conventions and reads only the release file; the executable is never run,
    // unlike in JavaVersionCache.
    return ReleaseVersionOfExecutable(javaPath);
}

Result<void> LauncherUtilities::WriteLaunchLog(std::string_view text,
                                               const std::string& path) const {
    return tavrin::WriteLaunchLog(text, path);
}

void LauncherUtilities::TrimWorkingSet() const {
    tavrin::TrimWorkingSet();
}

}  // namespace tavrin
