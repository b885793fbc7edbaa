/*
 * Maps the DownloadSource setting to a mirror and rewrites official URLs onto it. MirrorRoot turns
 * the setting into a root, and both MirrorHost and SourcesFor build on it. kPrefixes says where
 * below that root each official root lives.
 */
#include "net/DownloadSources.h"

#include <array>
#include <string_view>

#include "common/Text.h"

namespace tavrin {

namespace {

// One official root and the path below the mirror root that serves the same files.
struct MirrorPrefix {
    std::string_view official;
    std::string_view mirrored;  // below the mirror's root
};

// Where a BMCLAPI-like mirror keeps what the official services serve.
constexpr std::array<MirrorPrefix, 10> kPrefixes = {{
    {"https://launchermeta.mojang.com/", "/"},
    {"https://piston-meta.mojang.com/", "/"},
    {"https://piston-data.mojang.com/", "/"},
    {"https://launcher.mojang.com/", "/"},
    {"https://resources.download.minecraft.net/", "/assets/"},
    {"https://libraries.minecraft.net/", "/maven/"},
    {"https://maven.minecraftforge.net/", "/maven/"},
    {"https://maven.neoforged.net/releases/", "/maven/"},
    {"https://maven.fabricmc.net/", "/maven/"},
    {"https://meta.fabricmc.net/", "/fabric-meta/"},
}};

}  // namespace

std::string MirrorRoot(const std::string& downloadSource) {
    if (downloadSource == "bmclapi") {
        return kBmclapiRoot;
    }
    if (!StartsWith(downloadSource, "http://", true) &&
        !StartsWith(downloadSource, "https://", true)) {
        return {};
    }
    std::string root = downloadSource;
    while (!root.empty() && root.back() == '/') {
        root.pop_back();
    }
    return root;
}

std::string MirrorHost(const std::string& downloadSource) {
    const std::string root = MirrorRoot(downloadSource);
    if (root.empty()) {
        return {};
    }
    const std::size_t start = root.find("://") + 3;
    const std::size_t end = root.find('/', start);
    return root.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

std::vector<DownloadSource> SourcesFor(const std::string& officialUrl,
                                       const std::string& downloadSource) {
    std::vector<DownloadSource> sources;
    const std::string root = MirrorRoot(downloadSource);
    if (!root.empty()) {
        // The first matching official root wins; a URL under none of them gets only the official
        // source.
        for (const MirrorPrefix& prefix : kPrefixes) {
            if (StartsWith(officialUrl, prefix.official)) {
                sources.push_back({root + std::string(prefix.mirrored) +
                                       officialUrl.substr(prefix.official.size()),
                                   true});
                break;
            }
        }
    }
    sources.push_back({officialUrl, false});
    return sources;
}

}  // namespace tavrin
