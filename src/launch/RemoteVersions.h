#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/Result.h"

namespace tavrin {

// Reading what the version services send: the official version list and Fabric's loader list
// and profile. All of it is outside input, so every id that later becomes a folder name and
// every address that is later fetched is checked here, before anything is written.

// One entry of the official version list (version_manifest_v2.json).
struct RemoteVersion {
    std::string id;           // a safe single folder name
    std::string type;         // "release", "snapshot", "old_beta", "old_alpha", ...
    std::string url;          // of the version's JSON; http or https
    std::string sha1;         // of the version's JSON: 40 lower-case hex digits, or empty
    std::string releaseTime;  // as given, ISO 8601 ("2023-06-12T13:25:51+00:00")
};

struct RemoteVersionList {
    std::vector<RemoteVersion> versions;  // newest release time first
    // Entries left out because their id would leave versions/, their address is not http or
    // https, or their SHA-1 is not 40 hex digits.
    std::size_t refused = 0;
};

// Parses the version list. Text that is not a JSON object with a "versions" array is an
// error; a bad entry is left out and counted.
Result<RemoteVersionList> ParseVersionList(std::string_view text);

enum class RemoteVersionKind { Release, Snapshot, All };

// "release", "snapshot" or "all"; anything else is an error naming the word.
Result<RemoteVersionKind> ParseRemoteVersionKind(std::string_view word);

// The entries of `kind`, in the order given.
std::vector<RemoteVersion> FilterVersions(const std::vector<RemoteVersion>& versions,
                                          RemoteVersionKind kind);

// The entry with this id, or nullptr.
const RemoteVersion* FindVersion(const std::vector<RemoteVersion>& versions, std::string_view id);

// The newest stable loader version in Fabric's loader list for one game version
// (v2/versions/loader/<game>: an array of {"loader": {"version", "stable"}, ...}, newest
// first). An empty list means Fabric does not support that game version; that, a list
// without a stable loader and text that is not such a list are errors.
Result<std::string> NewestStableFabricLoader(std::string_view text, std::string_view gameVersion);

// A Fabric profile checked for writing as versions/<id>/<id>.json.
struct FabricProfile {
    std::string id;    // a safe single folder name
    std::string text;  // the profile as received
};

// Checks a Fabric profile (v2/versions/loader/<game>/<loader>/profile/json): a JSON object
// with a safe text "id", "inheritsFrom" equal to `gameVersion`, a non-empty text "mainClass",
// and libraries each with a text "name" and an http or https "url" (or none).
Result<FabricProfile> CheckFabricProfile(std::string_view text, std::string_view gameVersion);

// `part` percent-encoded for one segment of a URL path (every byte but letters, digits and
// "-._~").
std::string UrlPathSegment(std::string_view part);

}  // namespace tavrin
