/*
 * Turns version manifests into library paths and a classpath. Maven names become relative paths in
 * two ways. LibraryRelativePath serves the older listing. MavenRelativePath also handles a
 * classifier and an '@' extension, and it refuses parts that could leave the libraries folder.
 * ModernClasspathLibraries walks every manifest with rule checks and drops repeats by LibraryKey;
 * ListManifestLibraries and CollectLibraries give the older, unchecked list of full paths, which
 * ExistingLibraries filters against the disk and ClasspathText joins into one argument.
 */
#include "launch/Libraries.h"

#include "common/Text.h"
#include "launch/SplitCommandLine.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace tavrin {

std::string LibraryRelativePath(std::string_view name, const PlatformConventions& conventions) {
    // Example with '/': "org.lwjgl:lwjgl:3.2.1" gives "org/lwjgl/lwjgl/3.2.1/lwjgl-3.2.1.jar".
    // Parts after the third are ignored, and only the group's dots become separators.
    const std::vector<std::string> parts = SplitText(name, ":");
    if (parts.size() < 3) {
        return {};
    }
    const std::string& artifact = parts[1];
    const std::string& version = parts[2];
    std::string path = parts[0];
    for (char& c : path) {
        if (c == '.') {
            c = conventions.pathSeparator;
        }
    }
    const char separator = conventions.pathSeparator;
    path += separator;
    path += artifact;
    path += separator;
    path += version;
    path += separator;
    path += artifact;
    path += '-';
    path += version;
    path += ".jar";
    return path;
}

namespace {

// A piece of a Maven name that may become one level of a path.
bool SafePathPart(std::string_view part) {
    return !part.empty() && part != "." && part != ".." &&
           part.find_first_of("/\\") == std::string_view::npos;
}

// A relative path from a manifest that stays below the libraries folder: not absolute, no
// drive, no ".." part (with either separator).
bool SafeRelativePath(std::string_view path) {
    // Any colon is refused, which covers drive letters such as "C:".
    if (path.empty() || path.front() == '/' || path.front() == '\\' ||
        path.find(':') != std::string_view::npos) {
        return false;
    }
    std::size_t partStart = 0;
    // Running to i == size closes the last part, so "a/.." is caught as well as "../a". "a/..b"
    // passes.
    for (std::size_t i = 0; i <= path.size(); ++i) {
        if (i == path.size() || path[i] == '/' || path[i] == '\\') {
            if (path.substr(partStart, i - partStart) == "..") {
                return false;
            }
            partStart = i + 1;
        }
    }
    return true;
}

}  // namespace

std::string MavenRelativePath(std::string_view name, const PlatformConventions& conventions) {
    std::string_view extension = "jar";
    // Everything after the first '@' is the extension, and it is checked like any other part.
    if (const std::size_t at = name.find('@'); at != std::string_view::npos) {
        extension = name.substr(at + 1);
        name = name.substr(0, at);
    }
    const std::vector<std::string> parts = SplitText(name, ":");
    if (parts.size() < 3 || !SafePathPart(extension)) {
        return {};
    }
    // Every part must pass, even ones past the fourth that the path never uses. For example,
    // "a::1.0" is refused.
    for (const std::string& part : parts) {
        if (!SafePathPart(part)) {
            return {};
        }
    }
    const char separator = conventions.pathSeparator;
    // Example with '/': "net.x:lib:2.0:natives-linux@zip" gives
    // "net/x/lib/2.0/lib-2.0-natives-linux.zip".
    std::string path = ReplaceAll(parts[0], ".", std::string(1, separator));
    path += separator;
    path += parts[1];
    path += separator;
    path += parts[2];
    path += separator;
    path += parts[1];
    path += '-';
    path += parts[2];
    if (parts.size() > 3) {
        path += '-';
        path += parts[3];
    }
    path += '.';
    path += extension;
    return path;
}

// The version is left out, so two versions of one library share a key. "a.b:c:1.0" gives "a.b:c:",
// "a.b:c:1.0:natives-linux@jar" gives "a.b:c:natives-linux", and a name without a colon stays
// whole.
std::string LibraryKey(std::string_view name) {
    if (const std::size_t at = name.find('@'); at != std::string_view::npos) {
        name = name.substr(0, at);
    }
    // group:artifact, then the classifier (the part after the version), if any.
    const std::size_t first = name.find(':');
    if (first == std::string_view::npos) {
        return std::string(name);
    }
    const std::size_t second = name.find(':', first + 1);
    std::string key(name.substr(0, second == std::string_view::npos ? name.size() : second));
    key += ':';
    if (second != std::string_view::npos) {
        const std::size_t third = name.find(':', second + 1);
        if (third != std::string_view::npos) {
            // With no further colon, find returns npos and substr clamps the count, taking the
            // rest of the name.
            key += name.substr(third + 1, name.find(':', third + 1) - third - 1);
        }
    }
    return key;
}

std::vector<LibraryEntry> ModernClasspathLibraries(const LaunchManifests& manifests,
                                                   const RuleEnvironment& environment,
                                                   const PlatformConventions& conventions) {
    std::vector<LibraryEntry> entries;
    std::unordered_set<std::string> keys;
    RuleChecker rules(environment);
    std::string path;  // one buffer for the paths of all queries
    // Manifests are walked in the order LaunchManifests gives, and the first entry with a given
    // key wins.
    for (std::size_t m = 0; m < manifests.Size(); ++m) {
        const JsonDocument& doc = manifests.Manifest(m);
        const int count = doc.Count("libraries");
        for (int i = 0; i < count; ++i) {
            const std::string element = "libraries[" + std::to_string(i) + "]";
            // The returned reference points into the shared buffer and holds only until the next
            // member call, so each result is used before another is built.
            const auto member = [&](std::string_view suffix) -> const std::string& {
                path.assign(element);
                path.append(suffix);
                return path;
            };
            if (!rules.Allows(doc, member(".rules"))) {
                continue;
            }
            const bool oldNatives = doc.Exists(member(".natives"));
            std::string artifactPath = doc.GetText(member(".downloads.artifact.path"));
            if (oldNatives && artifactPath.empty()) {
                continue;  // only unpacked, never on the classpath
            }
            std::string name = doc.GetText(member(".name"));
            std::string relativePath;
            if (!artifactPath.empty()) {
                // An artifact path that is absolute, names a drive or climbs with ".." drops the
                // entry.
                if (!SafeRelativePath(artifactPath)) {
                    continue;
                }
                // Manifest paths use '/', which is swapped for the platform separator when that
                // differs.
                relativePath =
                    conventions.pathSeparator == '/'
                        ? std::move(artifactPath)
                        : ReplaceAll(artifactPath, "/", std::string(1, conventions.pathSeparator));
            } else {
                // Without an artifact path the name gives the path. An unusable name gives "", and
                // the entry is dropped below.
                relativePath = MavenRelativePath(name, conventions);
            }
            if (relativePath.empty()) {
                continue;
            }
            // The key is inserted only once the path is usable, so a dropped entry never blocks a
            // later one with the same key. Entries without a name are keyed by their path.
            if (!keys.insert(name.empty() ? relativePath : LibraryKey(name)).second) {
                continue;
            }
            entries.push_back(LibraryEntry{std::move(name), std::move(relativePath)});
        }
    }
    return entries;
}

std::vector<LibraryEntry> ListManifestLibraries(const JsonDocument& doc,
                                                const PlatformConventions& conventions) {
    std::vector<LibraryEntry> entries;
    const int count = doc.Count("libraries");
    entries.reserve(static_cast<std::size_t>(std::max(count, 0)));
    std::string path;  // one buffer for the paths of all queries
    for (int i = 0; i < count; ++i) {
        const std::string element = "libraries[" + std::to_string(i) + "]";
        const auto member = [&](std::string_view suffix) -> const std::string& {
            path.assign(element);
            path.append(suffix);
            return path;
        };
        // Unlike ModernClasspathLibraries, no rules are checked here. Entries with natives, or
        // whose first rule names "osx", are skipped, and repeats are kept.
        if (doc.Exists(member(".natives"))) {
            continue;
        }
        if (doc.GetText(member(".rules[0].os.name")) == "osx") {
            continue;
        }
        std::string name = doc.GetText(member(".name"));
        std::string relativePath = LibraryRelativePath(name, conventions);
        if (relativePath.empty()) {
            continue;
        }
        entries.push_back(LibraryEntry{std::move(name), std::move(relativePath)});
    }
    return entries;
}

std::vector<std::string> CollectLibraries(const GameContext& context,
                                          const LaunchManifests& manifests) {
    const std::string base = context.LibrariesDirectory();
    std::vector<std::string> paths;
    for (std::size_t i = 0; i < manifests.Size(); ++i) {
        for (const LibraryEntry& entry :
             ListManifestLibraries(manifests.Manifest(i), context.Conventions())) {
            paths.push_back(JoinPath(context.Conventions(), base, entry.relativePath));
        }
    }
    return paths;
}

std::vector<std::string> CollectLibraries(const GameContext& context, const std::string& versionId,
                                          const GameFiles& files) {
    return CollectLibraries(context, LaunchManifests::Load(context, versionId, files));
}

std::vector<std::string> ExistingLibraries(const std::vector<std::string>& paths,
                                           const GameFiles& files) {
    std::vector<std::string> existing;
    existing.reserve(paths.size());
    // Manifests list some jars several times (plain and with a natives classifier): ask the
    // disk once per path.
    std::unordered_map<std::string_view, bool> known;
    known.reserve(paths.size());
    // Folders found missing: nothing below them is asked for. A version not downloaded yet
    // lacks the whole libraries folder, and a missing path is dear where the system searches
    // the folders above it for another spelling of its name (Wine does, for each one).
    std::unordered_set<std::string_view> missingFolders;  // views into `paths`
    // "/g/lib/x.jar" gives "/g/lib". A root slash or no separator gives "", which ends the walks.
    auto parentOf = [](std::string_view path) {
        const std::size_t slash = path.find_last_of("/\\");
        return slash == std::string_view::npos || slash == 0 ? std::string_view()
                                                             : path.substr(0, slash);
    };
    auto belowMissingFolder = [&](std::string_view path) {
        for (std::string_view folder = parentOf(path); !folder.empty(); folder = parentOf(folder)) {
            if (missingFolders.count(folder) > 0) {
                return true;
            }
        }
        return false;
    };
    auto noteMissingFolders = [&](std::string_view path) {
        std::string_view highest;
        // Example: /g exists, /g/libraries does not. For /g/libraries/a/x.jar the walk asks
        // /g/libraries/a, /g/libraries and /g, and records only /g/libraries.
        for (std::string_view folder = parentOf(path);
             !folder.empty() && !files.DirectoryExists(std::string(folder));
             folder = parentOf(folder)) {
            highest = folder;
        }
        if (!highest.empty()) {
            missingFolders.emplace(highest);
        }
    };
    for (const std::string& path : paths) {
        const auto [entry, isNew] = known.try_emplace(path, false);
        // Paths below a recorded missing folder stay false without a disk query.
        if (isNew && !belowMissingFolder(path)) {
            entry->second = files.FileExists(path);
            if (!entry->second) {
                noteMissingFolders(path);
            }
        }
        if (entry->second) {
            existing.push_back(path);
        }
    }
    return existing;
}

std::vector<std::string> ExistingLibraries(const GameContext& context, const std::string& versionId,
                                           const GameFiles& files) {
    return ExistingLibraries(CollectLibraries(context, versionId, files), files);
}

std::string ClasspathText(const std::vector<std::string>& paths,
                          const PlatformConventions& conventions) {
    std::string text;
    for (const std::string& path : paths) {
        // Quoted so that spaces in the game directory stay inside the one classpath argument.
        text += QuoteAlways(path);
        // A separator follows every path, the last one included: two paths give quoted a,
        // separator, quoted b, separator.
        text += conventions.classpathSeparator;
    }
    return text;
}

}  // namespace tavrin
