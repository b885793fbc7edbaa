#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "common/Result.h"
#include "launch/CompleteVersion.h"
#include "launch/GameContext.h"
#include "launch/RemoteVersions.h"

namespace tavrin {

// Installing a version from the network: the official version list, one official version,
// a Fabric loader over an official version.
//
// A caller must:
// - call these on a worker thread when it has a window to keep alive: each blocks until done;
// - expect `files.progress` and `step` on that same thread (hand them over to the window's
//   thread itself);
// - set `*files.cancel` from any thread to stop; the call then returns an error soon, leaving
//   no temporary file and no version JSON of a version whose files were not begun.
// A version JSON is written only once it is whole and checked, so a version shows up in the
// version list as soon as its JSON exists; its files may still be missing if the install was
// stopped, and the launch's file step (or a second install) completes them.

// The official service roots, from the settings VersionListServer and FabricMetaServer.
inline constexpr const char* kDefaultVersionListRoot = "https://piston-meta.mojang.com/";
inline constexpr const char* kDefaultFabricMetaRoot = "https://meta.fabricmc.net/";
// Where the list is below its root.
inline constexpr const char* kVersionListPath = "mc/game/version_manifest_v2.json";

// What an install is doing, for the window's status text.
enum class InstallStep {
    VersionList,    // reading the official version list (or its cache)
    VersionJson,    // fetching a version's JSON
    FabricProfile,  // asking Fabric's meta service for the loader and its profile
    Files,          // completing a version's files (then files.progress reports)
};

struct InstallOptions {
    std::string versionListRoot = kDefaultVersionListRoot;  // http or https, ends with '/'
    std::string fabricMetaRoot = kDefaultFabricMetaRoot;    // http or https, ends with '/'
    std::chrono::seconds listCacheFor{3600};  // the cached list is used without asking this long
    // Download source, threads, roots, the tests' authority, progress and cancel, as for the
    // launch's file step; `verify` applies to the files of the installed version.
    CompletionOptions files;
    std::function<void(InstallStep)> step;  // may be empty
};

// The cache of the version list: <game>/cache/version_manifest_v2.json.
std::string VersionListCachePath(const GameContext& context);

struct RemoteVersionListing {
    RemoteVersionList list;
    // Empty when the list is fresh (from the network or a cache younger than listCacheFor);
    // else why an older cache stands in ("the version list cannot be fetched (...); using the
    // copy from <time>").
    std::string note;
};

// The official version list, newest first: from the cache while it is younger than
// `listCacheFor`, else from the network (and then cached); when the network fails, an older
// cache with a note; without one, the network's error.
Result<RemoteVersionListing> ListRemoteVersions(const GameContext& context,
                                                const InstallOptions& options);

struct InstallReport {
    std::string versionId;           // the installed version (for Fabric, the profile's id)
    CompletionReport files;          // of the whole chain
    std::vector<std::string> notes;  // such as a stale version list, for the front end to show
};

// Installs the official version `versionId`: its JSON from the list's address, checked
// against the list's SHA-1 and written atomically as versions/<id>/<id>.json (kept when the
// one there already has that SHA-1), then every file it needs. An id that would leave
// versions/, or is not in the list, is refused before anything is written.
Result<InstallReport> InstallVersion(const GameContext& context, const std::string& versionId,
                                     const InstallOptions& options);

// Installs Fabric over the official version `gameVersion`: the loader `loaderVersion` (empty:
// the newest stable one), whose profile from Fabric's meta service is checked and written as
// versions/<profile id>/<profile id>.json; the official version is installed first when its
// JSON is missing; then every file of the chain.
Result<InstallReport> InstallFabric(const GameContext& context, const std::string& gameVersion,
                                    const std::string& loaderVersion,
                                    const InstallOptions& options);

}  // namespace tavrin
