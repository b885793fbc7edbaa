#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/Result.h"
#include "launch/GameContext.h"
#include "launch/Rules.h"
#include "launch/VersionManifest.h"

namespace tavrin {

// One file a version needs, where it goes and where it comes from.
struct GameFile {
    std::string path;        // in the GameContext's text form
    std::string url;         // the official place; empty: it cannot be downloaded
    std::uint64_t size = 0;  // 0: not known
    std::string sha1;        // empty: not known
    // Copies of this file the game also reads (the asset folders of old versions).
    std::vector<std::string> copies;
};

// Roots of the official services, settable so that tests and mirrors can stand in.
struct GameFileRoots {
    std::string libraries = "https://libraries.minecraft.net/";
    std::string assets = "https://resources.download.minecraft.net/";
};

// The files a chain needs before its asset objects can be listed: the client jar, the
// libraries whose rules allow them here (downloads.artifact; the old natives classifier of
// this system; a library with only a name from its "url" Maven root, libraries.minecraft.net
// without one, and nothing to download from with an empty one), the asset index when an
// "assetIndex" block describes it, and the logging configuration. Every name from the manifests
// that becomes a path (library paths, the asset index id, the logging file id) is checked to stay
// in its folder; one that does not refuses the whole list, before anything is written.
Result<std::vector<GameFile>> ListVersionFiles(const GameContext& context,
                                               const LaunchManifests& manifests,
                                               const RuleEnvironment& environment,
                                               const GameFileRoots& roots = {});

// The asset objects of the chain's asset index (already on disk at its place), once per hash,
// each with the copies that "virtual" (assets/virtual/<id>/<name>) and "map_to_resources"
// (<game>/resources/<name>) ask for. Empty when the chain names no asset index. A logical
// name that leaves its folder refuses the index.
Result<std::vector<GameFile>> ListAssetObjects(const GameContext& context,
                                               const LaunchManifests& manifests,
                                               const std::string& indexText,
                                               const GameFileRoots& roots = {});

// The asset index's place: assets/indexes/<id>.json, and its id ("" when none is named).
std::string AssetIndexId(const LaunchManifests& manifests);

}  // namespace tavrin
