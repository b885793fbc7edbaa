/*
 * Turns a resolved manifest chain into the list of files a launch needs, each with a destination
 * path, source URL, size and SHA-1. ListVersionFiles walks the chain for the client jar, every
 * library whose rules allow it, the asset index and the logging configuration. It keys entries on
 * path, so the first entry for a path is kept. ListAssetObjects then reads the downloaded index
 * text and lists one object per hash, with the extra copy paths its flags ask for. Both return an
 * error instead of a list when a name from a manifest would become a path outside its folder.
 */
#include "launch/VersionFiles.h"

#include <algorithm>
#include <set>
#include <unordered_map>

#include <rapidjson/document.h>

#include "common/ContainedName.h"
#include "common/JsonDocument.h"
#include "common/Text.h"
#include "launch/Libraries.h"
#include "platform/SystemInfo.h"

namespace tavrin {

namespace {

// `relative` ('/'-separated) below `folder`, with the context's separators.
std::string Below(const GameContext& context, const std::string& folder,
                  const std::string& relative) {
    const char separator = context.Conventions().pathSeparator;
    std::string path;
    path.reserve(folder.size() + 1 + relative.size());
    path += folder;
    path += separator;
    path += relative;
    // Only the appended relative part has its slashes converted, and the folder is kept as given.
    // For example, folder C:\g\lib, relative a/b.jar and separator '\' give C:\g\lib\a\b.jar.
    if (separator != '/') {
        std::replace(path.end() - static_cast<std::ptrdiff_t>(relative.size()), path.end(), '/',
                     separator);
    }
    return path;
}

// Adds a slash unless the root already ends in one, so root plus relative never runs two names
// together or doubles the slash. An empty root becomes "/".
std::string WithSlash(std::string root) {
    if (root.empty() || root.back() != '/') {
        root += '/';
    }
    return root;
}

std::uint64_t SizeAt(const JsonDocument& doc, const std::string& path) {
    const double size = doc.GetNumber(path);
    // Values not above 0 or not below 1e15 become 0, meaning not known, and a NaN fails both tests
    // too. The upper bound keeps the cast to uint64 in range. A fractional 12.7 truncates to 12.
    return size > 0 && size < 1e15 ? static_cast<std::uint64_t>(size) : 0;
}

// A SHA-1 as 40 hex digits, lower case; anything else (a blank "", another digest) counts as
// not known.
std::string Sha1At(const JsonDocument& doc, const std::string& path) {
    // Lowering first accepts upper-case digests, so later comparisons against lower-case hashes
    // match.
    std::string sha1 = ToLowerAscii(doc.GetText(path));
    if (sha1.size() != 40 || sha1.find_first_not_of("0123456789abcdef") != std::string::npos) {
        return {};
    }
    return sha1;
}

// A file described by a {url, sha1, size} object at `at` of `doc`.
GameFile Described(const JsonDocument& doc, const std::string& at, std::string path) {
    GameFile file;
    file.path = std::move(path);
    file.url = doc.GetText(at + ".url");
    file.size = SizeAt(doc, at + ".size");
    // A missing or malformed sha1 leaves the digest empty, so the file counts as having no known
    // digest rather than failing the list.
    file.sha1 = Sha1At(doc, at + ".sha1");
    return file;
}

// A name with a classifier added, whose Maven path is group/artifact/version/
// artifact-version-classifier.jar.
std::string WithClassifier(const std::string& name, const std::string& classifier) {
    // For example, group:art:1.0 with classifier natives-x gives group:art:1.0:natives-x.
    return name + ":" + classifier;
}

}  // namespace

std::string AssetIndexId(const LaunchManifests& manifests) {
    const std::string id = manifests.Nearest("assetIndex.id");
    // The nearest non-empty assetIndex.id wins; otherwise the nearest "assets" name is used, so a
    // manifest with only "assets" still names an index file. The result is empty when neither is
    // set.
    return id.empty() ? AssetIndexName(manifests) : id;
}

Result<std::vector<GameFile>> ListVersionFiles(const GameContext& context,
                                               const LaunchManifests& manifests,
                                               const RuleEnvironment& environment,
                                               const GameFileRoots& roots) {
    std::vector<GameFile> files;
    std::set<std::string> seen;
    // Entries are keyed on path. When two manifests list the same file, the one added first is
    // kept: the client jar, then the nearer manifest's library. A later duplicate is dropped even
    // when its URL or digest differs.
    auto add = [&files, &seen](GameFile file) {
        if (seen.insert(file.path).second) {
            files.push_back(std::move(file));
        }
    };
    // This copy of the conventions has '/' as its separator, so MavenRelativePath yields the
    // slash-separated relative paths that Below and the URL joins expect.
    PlatformConventions slashes = context.Conventions();
    slashes.pathSeparator = '/';

    // The client jar: the version named by "jar", else the chain's root, whose manifest
    // carries downloads.client.
    const std::string jarId = manifests.ClientJarId();
    // The jar id becomes part of the jar's path, so one that is not a single contained name stops
    // the whole list.
    if (Result<void> ok = CheckSingleName(jarId, "client jar version"); !ok) {
        return ok.GetError();
    }
    {
        const std::size_t at = manifests.NearestHaving("downloads.client");
        // Download data comes from the nearest manifest having downloads.client, but the path
        // always comes from ClientJarPath(jarId). With no such manifest the jar has no URL, size
        // or digest, so it cannot be downloaded.
        GameFile jar = at < manifests.Size()
                           ? Described(manifests.Manifest(at), "downloads.client", {})
                           : GameFile{};
        jar.path = context.ClientJarPath(jarId);
        add(std::move(jar));
    }

    const std::string arch = ArchitectureText();
    const std::string osKey = context.Conventions().nativesOsKey;
    // Index 0 is the selected version and later indexes are its ancestors, so with duplicate paths
    // the child's entry wins.
    for (std::size_t m = 0; m < manifests.Size(); ++m) {
        const JsonDocument& doc = manifests.Manifest(m);
        const int count = doc.Count("libraries");
        for (int i = 0; i < count; ++i) {
            const std::string element = "libraries[" + std::to_string(i) + "]";
            if (!RulesAllow(doc, element + ".rules", environment)) {
                continue;
            }
            const std::string name = doc.GetText(element + ".name");
            // A natives object marks an old-style native library. Only the classifier under this
            // system's key is listed, with ${arch} replaced. A library without an entry for the
            // key is skipped, not refused.
            if (doc.TypeOf(element + ".natives") == JsonValueType::Object) {
                const std::string classifier =
                    ReplaceAll(doc.GetText(element + ".natives." + osKey), "${arch}", arch);
                if (classifier.empty()) {
                    continue;  // no natives for this system
                }
                // Where the natives step reads it: the Maven path with the classifier.
                const std::string relative =
                    MavenRelativePath(WithClassifier(name, classifier), slashes);
                // An empty result means the name could not become a path, and that refuses the
                // whole list instead of skipping the library.
                if (relative.empty()) {
                    return MakeError("the library name \"" + name + "\" cannot be a path");
                }
                const std::string at = element + ".downloads.classifiers." + classifier;
                GameFile file =
                    Described(doc, at, Below(context, context.LibrariesDirectory(), relative));
                add(std::move(file));
                continue;
            }
            if (doc.TypeOf(element + ".downloads.artifact") == JsonValueType::Object) {
                std::string relative = doc.GetText(element + ".downloads.artifact.path");
                // An explicit artifact path is preferred; an empty one falls back to the path
                // derived from the name. Either way it is checked, because a manifest path such as
                // ../x could otherwise leave the libraries folder.
                if (relative.empty()) {
                    relative = MavenRelativePath(name, slashes);
                }
                if (Result<void> ok = CheckRelativeName(relative, "library path"); !ok) {
                    return ok.GetError();
                }
                add(Described(doc, element + ".downloads.artifact",
                              Below(context, context.LibrariesDirectory(), relative)));
                continue;
            }
            // A library with a name only: from its Maven root.
            const std::string relative = MavenRelativePath(name, slashes);
            if (relative.empty()) {
                return MakeError("the library name \"" + name + "\" cannot be a path");
            }
            GameFile file;
            file.path = Below(context, context.LibrariesDirectory(), relative);
            // There are three cases for the source. With no "url" member, the configured libraries
            // root is used. A non-empty "url" serves as the root. A present but empty "url" leaves
            // the URL empty, so the file cannot be downloaded.
            if (!doc.Exists(element + ".url")) {
                file.url = WithSlash(roots.libraries) + relative;
            } else if (const std::string root = doc.GetText(element + ".url"); !root.empty()) {
                file.url = WithSlash(root) + relative;
            }
            // These are read from the library element itself; a missing or malformed sha1 leaves
            // the digest empty.
            file.sha1 = Sha1At(doc, element + ".sha1");
            file.size = SizeAt(doc, element + ".size");
            add(std::move(file));
        }
    }

    const std::string indexId = AssetIndexId(manifests);
    // The id is checked before use because it becomes the file name indexes/<id>.json, the same
    // place ListAssetObjects reports in its errors.
    if (!indexId.empty()) {
        if (Result<void> ok = CheckSingleName(indexId, "asset index id"); !ok) {
            return ok.GetError();
        }
        // Only an index the manifests describe is needed: a version that names its assets
        // alone (as hand-made and old ones do) starts without them, as it always has.
        const std::size_t at = manifests.NearestHaving("assetIndex");
        if (at < manifests.Size()) {
            GameFile index = Described(manifests.Manifest(at), "assetIndex", {});
            index.path = Below(context, context.AssetsDirectory(), "indexes/" + indexId + ".json");
            add(std::move(index));
        }
    }

    // The nearest manifest with logging.client.file supplies both the id, which becomes the name
    // below log_configs/, and the download data.
    const std::size_t logging = manifests.NearestHaving("logging.client.file");
    if (logging < manifests.Size()) {
        const JsonDocument& doc = manifests.Manifest(logging);
        const std::string id = doc.GetText("logging.client.file.id");
        if (Result<void> ok = CheckSingleName(id, "logging configuration name"); !ok) {
            return ok.GetError();
        }
        add(Described(doc, "logging.client.file",
                      Below(context, context.AssetsDirectory(), "log_configs/" + id)));
    }
    return files;
}

Result<std::vector<GameFile>> ListAssetObjects(const GameContext& context,
                                               const LaunchManifests& manifests,
                                               const std::string& indexText,
                                               const GameFileRoots& roots) {
    // This is the same id that ListVersionFiles uses. It names the index path in errors and the
    // folder of virtual copies, so it is checked before any path is built from it.
    const std::string indexId = AssetIndexId(manifests);
    if (indexId.empty()) {
        return std::vector<GameFile>{};
    }
    if (Result<void> ok = CheckSingleName(indexId, "asset index id"); !ok) {
        return ok.GetError();
    }
    // Asset names hold dots and slashes, which JsonDocument's paths cannot address: the index
    // is walked directly, parsed iteratively like every document here.
    rapidjson::Document index;
    // The iterative flag parses without recursion, so deeply nested input cannot exhaust the
    // stack.
    index.Parse<rapidjson::kParseIterativeFlag>(indexText.data(), indexText.size());
    const std::string indexPath =
        Below(context, context.AssetsDirectory(), "indexes/" + indexId + ".json");
    if (index.HasParseError() || !index.IsObject() || !index.HasMember("objects") ||
        !index["objects"].IsObject()) {
        return MakeError("the asset index \"" + indexId + "\" is not an index of objects",
                         indexPath);
    }
    // A flag counts only when it is present and a JSON true; the text "true" or the number 1
    // leaves it off.
    auto flag = [&index](const char* name) {
        return index.HasMember(name) && index[name].IsBool() && index[name].GetBool();
    };
    const bool isVirtual = flag("virtual");
    const bool toResources = flag("map_to_resources");
    // Thousands of entries, read before every launch: room for all of them at once.
    const auto entries = index["objects"].GetObject();
    std::vector<GameFile> objects;
    objects.reserve(entries.MemberCount());
    std::unordered_map<std::string, std::size_t> byHash;
    byHash.reserve(entries.MemberCount());
    for (const auto& member : entries) {
        const std::string name(member.name.GetString(), member.name.GetStringLength());
        const rapidjson::Value& entry = member.value;
        std::string hash;
        if (entry.IsObject() && entry.HasMember("hash") && entry["hash"].IsString()) {
            hash = ToLowerAscii(entry["hash"].GetString());
        }
        // Every entry needs a 40-digit hex hash, case-folded to lower case. One bad entry refuses
        // the whole index, because the hash builds both the object's path and its URL.
        if (hash.size() != 40 || hash.find_first_not_of("0123456789abcdef") != std::string::npos) {
            return MakeError(
                "the asset \"" + name + "\" of index \"" + indexId + "\" has no SHA-1 hash",
                indexPath);
        }
        // Names become paths only as virtual or resources copies, so they are checked only then.
        // In a plain index any name is accepted.
        if (isVirtual || toResources) {
            if (Result<void> ok = CheckRelativeName(name, "asset name"); !ok) {
                return MakeError("asset index \"" + indexId + "\": " + ok.GetError().message,
                                 indexPath);
            }
        }
        // Objects are keyed by hash, so several names with the same content share one download and
        // each name only adds its copy paths. A hash starting 3f gives objects/3f/<hash> locally
        // and the same relative part on the assets root.
        auto [found, added] = byHash.emplace(hash, objects.size());
        if (added) {
            GameFile object;
            const std::string relative = hash.substr(0, 2) + "/" + hash;
            object.path = Below(context, context.AssetsDirectory(), "objects/" + relative);
            object.url = WithSlash(roots.assets) + relative;
            object.sha1 = hash;
            // The size comes from the first entry with this hash; a missing or non-integer size
            // stays 0.
            if (entry.HasMember("size") && entry["size"].IsUint64()) {
                object.size = entry["size"].GetUint64();
            }
            objects.push_back(std::move(object));
        }
        // found points at the existing or the new slot, so this is the shared object whether or
        // not this entry added it. It is taken after push_back, so growth of the vector cannot
        // leave it dangling.
        GameFile& object = objects[found->second];
        // Each flag adds its own copy, so an index with both flags gives every name two copies:
        // one below assets/virtual/<id>/ and one below the game directory's resources/.
        if (isVirtual) {
            object.copies.push_back(
                Below(context, context.AssetsDirectory(), "virtual/" + indexId + "/" + name));
        }
        if (toResources) {
            object.copies.push_back(Below(context, context.gameDirectory, "resources/" + name));
        }
    }
    return objects;
}

}  // namespace tavrin
