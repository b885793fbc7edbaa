// An asset index on any bytes, for a version whose index is "idx". Properties: every object
// lies in assets/objects/<2 hex>/<40 hex>, once per hash; every copy lies below
// assets/virtual/idx/ or <game>/resources/ with no empty, "." or ".." part and no backslash.
#include "FuzzSupport.h"

#include <set>

#include "launch/VersionFiles.h"
#include "launch/VersionManifest.h"

namespace {

// Builds the game directory once per process, because the lambda runs only on the first call. It
// empties versions/v and writes a manifest for version "v" whose asset index id is "idx", so every
// input is read against the same fixed version.
const std::string& Game() {
    static const std::string game = [] {
        const std::string dir = tavrin::fuzz::ScratchDirectory() + "/game";
        tavrin::fuzz::ResetDirectory(dir + "/versions/v");
        tavrin::fuzz::WriteWholeFile(
            dir + "/versions/v/v.json",
            R"({"id":"v","mainClass":"M","assets":"idx","assetIndex":{"id":"idx",)"
            R"("url":"https://resources.example/idx.json"}})");
        return dir;
    }();
    return game;
}

// True when the text splits on '/' into parts that are never empty, "." or "..". The empty part is
// tested before the npos check, so "a/b" passes while "", "a//b" and "a/" all fail.
bool Contained(std::string_view rest) {
    if (rest.empty() || rest.find('\\') != std::string_view::npos) {
        return false;
    }
    while (true) {
        const std::size_t slash = rest.find('/');
        const std::string_view part = rest.substr(0, slash);
        if (part.empty() || part == "." || part == "..") {
            return false;
        }
        if (slash == std::string_view::npos) {
            return true;
        }
        rest.remove_prefix(slash + 1);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    tavrin::GameContext context;
    context.gameDirectory = Game();
    // Resolved once and kept static because the fixed manifest never changes between inputs; the
    // check below still runs for each input.
    static const tavrin::Result<tavrin::LaunchManifests> manifests =
        tavrin::LaunchManifests::Resolve(context, "v");
    FUZZ_CHECK(manifests.Ok(), "the fixed version does not resolve");
    const std::string text(tavrin::fuzz::AsText(data, size));
    tavrin::Result<std::vector<tavrin::GameFile>> objects =
        tavrin::ListAssetObjects(context, manifests.Value(), text);
    // An index that fails to read is an allowed outcome; only an accepted list must keep the
    // properties.
    if (!objects) {
        return 0;
    }
    const std::string objectsRoot = context.AssetsDirectory() + "/objects/";
    const std::string virtualRoot = context.AssetsDirectory() + "/virtual/idx/";
    const std::string resourcesRoot = context.gameDirectory + "/resources/";
    std::set<std::string> seen;
    for (const tavrin::GameFile& object : objects.Value()) {
        FUZZ_CHECK(object.path.rfind(objectsRoot, 0) == 0, object.path);
        const std::string rest = object.path.substr(objectsRoot.size());
        // The 43 characters are the two-character folder, a slash and the forty-character hash.
        // The folder must repeat the hash's first two characters.
        FUZZ_CHECK(rest.size() == 43 && rest[2] == '/' && rest.substr(3, 2) == rest.substr(0, 2),
                   object.path);
        // The set holds the folder-and-hash text, so the same hash listed twice fails here.
        FUZZ_CHECK(seen.insert(rest).second, "listed twice: " + rest);
        for (const std::string& copy : object.copies) {
            const bool isVirtual = copy.rfind(virtualRoot, 0) == 0;
            const bool isResource = copy.rfind(resourcesRoot, 0) == 0;
            FUZZ_CHECK(isVirtual || isResource, copy);
            // Only the text after whichever root matched is checked, so the slashes inside the
            // root itself are not counted as parts.
            FUZZ_CHECK(Contained(std::string_view(copy).substr(
                           (isVirtual ? virtualRoot : resourcesRoot).size())),
                       copy);
        }
    }
    return 0;
}
