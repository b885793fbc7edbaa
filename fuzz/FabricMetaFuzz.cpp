// Fabric's loader list and a loader's profile on any bytes; the input is the game version, a
// line "@@", then the document. Properties: a loader found is a non-empty text; a profile
// accepted has an id that is a safe single folder name, is kept byte for byte, and its check
// agrees with itself on the text it kept.
#include "FuzzSupport.h"

#include "common/ContainedName.h"
#include "launch/RemoteVersions.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::vector<std::string> parts =
        tavrin::fuzz::SplitParts(tavrin::fuzz::AsText(data, size), 2);
    const std::string& game = parts[0];
    const std::string& document = parts[1];

    tavrin::Result<std::string> loader = tavrin::NewestStableFabricLoader(document, game);
    if (loader) {
        FUZZ_CHECK(!loader.Value().empty(), "an empty loader version");
    }
    tavrin::Result<tavrin::FabricProfile> profile = tavrin::CheckFabricProfile(document, game);
    if (profile) {
        FUZZ_CHECK(tavrin::CheckSingleName(profile.Value().id, "id").Ok(), profile.Value().id);
        FUZZ_CHECK(profile.Value().text == document, "the profile's text changed");
        tavrin::Result<tavrin::FabricProfile> again =
            tavrin::CheckFabricProfile(profile.Value().text, game);
        FUZZ_CHECK(again.Ok() && again.Value().id == profile.Value().id, "a second check differs");
    }
    const std::string segment = tavrin::UrlPathSegment(game);
    FUZZ_CHECK(segment.find_first_of("/?#\\ ") == std::string::npos, segment);
    return 0;
}
