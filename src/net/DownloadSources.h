#pragma once

#include <string>
#include <vector>

#include "net/Downloads.h"

namespace tavrin {

// The value of the DownloadSource setting: "official" (the default), "bmclapi", or the root
// URL (http or https) of a mirror laid out like BMCLAPI.
inline constexpr const char* kBmclapiRoot = "https://bmclapi2.bangbang93.com";

// The sources of a file whose official URL is `officialUrl`: the mirror's copy first (when
// the setting names a mirror and the URL is under one of the official roots it mirrors),
// then the official URL. An unknown setting counts as "official".
std::vector<DownloadSource> SourcesFor(const std::string& officialUrl,
                                       const std::string& downloadSource);

// The mirror root that `downloadSource` names, without a trailing '/'; empty for the
// official source or a value that is neither "bmclapi" nor an http(s) URL.
std::string MirrorRoot(const std::string& downloadSource);

// "host[:port]" of the mirror, for its limit of new requests a second; empty for none.
std::string MirrorHost(const std::string& downloadSource);

// New requests a second that a BMCLAPI-like mirror takes.
inline constexpr int kMirrorRequestsPerSecond = 20;

}  // namespace tavrin
