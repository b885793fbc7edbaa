/*
 * Builds the game's standard paths below gameDirectory. Each path is joined with JoinPath under
 * the context's own conventions, so the separator matches the platform the context describes.
 */
#include "launch/GameContext.h"

namespace tavrin {

std::string GameContext::VersionsDirectory() const {
    return JoinPath(Conventions(), gameDirectory, "versions");
}

std::string GameContext::ManifestPath(const std::string& versionId) const {
    // The version folder and the file share the id, so "1.20" gives
    // <game>/versions/1.20/1.20.json.
    return JoinPath(Conventions(), JoinPath(Conventions(), VersionsDirectory(), versionId),
                    versionId + ".json");
}

std::string GameContext::ClientJarPath(const std::string& versionId) const {
    return JoinPath(Conventions(), JoinPath(Conventions(), VersionsDirectory(), versionId),
                    versionId + ".jar");
}

std::string GameContext::LibrariesDirectory() const {
    return JoinPath(Conventions(), gameDirectory, "libraries");
}

std::string GameContext::AssetsDirectory() const {
    return JoinPath(Conventions(), gameDirectory, "assets");
}

std::string GameContext::NativesDirectory() const {
    // The folder name comes from the conventions rather than from a fixed string.
    return JoinPath(Conventions(), gameDirectory, Conventions().nativesDirectoryName);
}

std::string GameContext::LaunchLogPath(const std::string& logName) const {
    return JoinPath(Conventions(), gameDirectory, logName + ".log");
}

}  // namespace tavrin
