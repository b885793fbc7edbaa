// MergeGameArguments and BuildLaunchArguments over manifests the fuzzer writes (the selected
// version and the parent it may inherit from) and outside values it picks. Properties: no
// crash on any manifest; when the manifests hold no quote or backslash, every outside value
// whose placeholder stands as a word of the template reaches the game as exactly one
// argument, unchanged, whatever characters the value holds.
#include "FuzzSupport.h"

#include "common/Text.h"
#include "launch/GameContext.h"
#include "launch/LaunchArguments.h"
#include "launch/LaunchRequest.h"
#include "launch/SplitCommandLine.h"
#include "launch/VersionManifest.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

bool HasWord(const std::string& text, std::string_view word) {
    const std::string lowerText = tavrin::ToLowerAscii(text);
    const std::string lowerWord = tavrin::ToLowerAscii(word);
    std::size_t start = 0;
    while (start <= lowerText.size()) {
        std::size_t end = lowerText.find_first_of(" \t", start);
        if (end == std::string::npos) {
            end = lowerText.size();
        }
        if (lowerText.compare(start, end - start, lowerWord) == 0 &&
            end - start == lowerWord.size()) {
            return true;
        }
        start = end + 1;
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    // selected manifest @@ parent manifest @@ player name @@ uuid @@ access token @@ user
    // properties
    const std::vector<std::string> parts =
        tavrin::fuzz::SplitParts(tavrin::fuzz::AsText(data, size), 6);
    const std::string game = tavrin::fuzz::ScratchDirectory() + "/game";
    tavrin::fuzz::ResetDirectory(game);
    tavrin::fuzz::WriteWholeFile(game + "/versions/selected/selected.json", parts[0]);
    tavrin::fuzz::WriteWholeFile(game + "/versions/parent/parent.json", parts[1]);

    const tavrin::GameContext context{game, &tavrin::LinuxConventions()};
    const tavrin::LaunchManifests manifests = tavrin::LaunchManifests::Load(context, "selected");
    FUZZ_CHECK(!manifests.Chain().empty() && manifests.Chain().front() == "selected", "chain");
    FUZZ_CHECK(manifests.Size() == manifests.Chain().size(), "one manifest per chain entry");
    const std::string merged = tavrin::MergeGameArguments(manifests);
    (void)tavrin::AssetIndexName(manifests);
    (void)tavrin::MainClass(manifests);

    tavrin::LaunchRequest request;
    request.versionId = "selected";
    request.javaPath = "/usr/bin/java";
    request.playerName = parts[2];
    request.uuid = parts[3];
    request.accessToken = parts[4];
    request.userProperties = parts[5];
    request.maxMemoryMb = "1024";
    request.jvmOptions = "-Dfuzz=1";
    request.launcherName = "Mirelt";
    const std::string text = tavrin::BuildLaunchArguments(context, manifests, request);
    if (merged.empty()) {
        FUZZ_CHECK(text == tavrin::kLaunchArgumentsFailure, text);
        return 0;
    }
    FUZZ_CHECK(text != tavrin::kLaunchArgumentsFailure, merged);

    const bool manifestsPlain = parts[0].find_first_of("\"\\") == std::string::npos &&
                                parts[1].find_first_of("\"\\") == std::string::npos;
    if (!manifestsPlain) {
        return 0;
    }
    const std::vector<std::string> arguments = tavrin::SplitCommandLine(text);
    const struct {
        std::string_view placeholder;
        const std::string& value;
    } outside[] = {
        {"${auth_player_name}", request.playerName},    {"${auth_uuid}", request.uuid},
        {"${auth_access_token}", request.accessToken},  {"${auth_session}", request.accessToken},
        {"${user_properties}", request.userProperties},
    };
    for (const auto& [placeholder, value] : outside) {
        // Empty values are replaced by the builder's own (random id, "{}").
        if (value.empty() || !HasWord(merged, placeholder)) {
            continue;
        }
        FUZZ_CHECK(std::find(arguments.begin(), arguments.end(), value) != arguments.end(),
                   std::string(placeholder) + " = [" + value + "] in " + text);
    }
    return 0;
}
