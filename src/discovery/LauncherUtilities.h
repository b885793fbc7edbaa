#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/Result.h"
#include "discovery/JavaRuntime.h"
#include "launch/GameContext.h"
#include "platform/Conventions.h"
#include "platform/JavaRegistration.h"

namespace tavrin {

// The launcher-wide operations that belong to no window. The object holds nothing: what an
// operation needs comes in as parameters, and any instance behaves like any other, so its
// operations may run on several threads at once.
class LauncherUtilities {
  public:
    // The installed version ids of the game directory, appended to `list`.
    void ListVersions(const GameContext& context, std::vector<std::string>& list) const;

    // Java runtimes beside the registered one, appended to `list`; -1 when none is
    // registered, otherwise 0.
    int FindJavaRuntimes(JavaRuntimeList& list, const JavaRegistry& registry,
                         const PlatformConventions& conventions = HostConventions()) const;

    // The version (JAVA_VERSION of its release file) of the runtime whose executable is
    // `javaPath`; empty when unknown. What the settings window shows in front of a path.
    std::string JavaRuntimeVersion(const std::string& javaPath) const;

    // Inserts one line at the top of the launch log at `path`.
    Result<void> WriteLaunchLog(std::string_view text, const std::string& path) const;

    // Hands the launcher's unused memory back to the system (after a launch, while the
    // launcher waits beside the game).
    void TrimWorkingSet() const;
};

}  // namespace tavrin
