#pragma once

#include <string>

#include "platform/Conventions.h"

namespace tavrin {

// Where the game lives and how paths are written there. Core launch operations take this
// instead of reading a global, so tests run on fixture directories and can build the
// Windows text forms.
struct GameContext {
    std::string gameDirectory;  // no trailing separator
    const PlatformConventions* conventions = &HostConventions();

    const PlatformConventions& Conventions() const { return *conventions; }

    // gameDirectory + "/versions/" + id + "/" + id + ".json"
    std::string ManifestPath(const std::string& versionId) const;
    // gameDirectory + "/versions/" + id + "/" + id + ".jar"
    std::string ClientJarPath(const std::string& versionId) const;
    std::string VersionsDirectory() const;   // gameDirectory + "/versions"
    std::string LibrariesDirectory() const;  // gameDirectory + "/libraries"
    std::string AssetsDirectory() const;     // gameDirectory + "/assets"
    std::string NativesDirectory() const;    // gameDirectory + "/$natives"
    // gameDirectory + "/" + logName + ".log"
    std::string LaunchLogPath(const std::string& logName) const;
};

}  // namespace tavrin
