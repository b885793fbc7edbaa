#pragma once

#include <filesystem>
#include <fstream>
#include <string>

namespace tavrin::test {

// The version the fake Java (tests/support/fake_java.sh) plays: an old-form manifest whose
// game arguments carry the player's uuid and access token, without libraries or jar.
inline constexpr const char* kFakeGameVersion = "fake-game";

// Full path of the fake Java executable. Needs the CMake target tavrin_test_support.
inline std::string FakeJavaPath() {
    return std::string(TAVRIN_TEST_SUPPORT_DIR) + "/fake_java.sh";
}

// Installs kFakeGameVersion into `gameDirectory`/versions.
inline void InstallFakeGame(const std::filesystem::path& gameDirectory) {
    const auto folder = gameDirectory / "versions" / kFakeGameVersion;
    std::filesystem::create_directories(folder);
    std::ofstream(folder / (std::string(kFakeGameVersion) + ".json"), std::ios::binary)
        << R"({"id": "fake-game", "type": "release", "mainClass": "tavrin.FakeGame",)"
        << R"( "minecraftArguments": "--username ${auth_player_name} --uuid ${auth_uuid})"
        << R"( --accessToken ${auth_access_token}", "libraries": []})";
}

}  // namespace tavrin::test
