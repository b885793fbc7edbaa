#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <system_error>

namespace tavrin::testing {

// A fresh directory below the system's temporary directory, removed with everything in it
// when the object goes away.
class TemporaryDirectory {
  public:
    TemporaryDirectory() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "tavrin-launchcore-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            ADD_FAILURE() << "cannot create a temporary directory";
        }
        m_path = pattern;
    }
    ~TemporaryDirectory() {
        std::error_code error;
        std::filesystem::remove_all(m_path, error);
    }
    TemporaryDirectory(const TemporaryDirectory&) = delete;
    TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;

    const std::string& Path() const { return m_path; }

  private:
    std::string m_path;
};

// Writes `content` to `path`, creating the directories above it.
inline void WriteFile(const std::filesystem::path& path, std::string_view content) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    ASSERT_TRUE(out.good()) << path;
}

// The whole file at `path`, or empty text when it cannot be read.
inline std::string ReadWholeFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Writes the manifest of `versionId` below gameDirectory/versions.
inline void WriteManifest(const std::string& gameDirectory, const std::string& versionId,
                          std::string_view json) {
    WriteFile(std::filesystem::path(gameDirectory) / "versions" / versionId / (versionId + ".json"),
              json);
}

// An empty file at gameDirectory/libraries/relativePath ('/'-separated).
inline void TouchLibrary(const std::string& gameDirectory, const std::string& relativePath) {
    WriteFile(std::filesystem::path(gameDirectory) / "libraries" / relativePath, "");
}

// Copies the manifests of tests/data/manifests (one folder per version) into
// gameDirectory/versions.
inline void CopyFixtureManifests(const std::string& gameDirectory) {
    const std::filesystem::path versions = std::filesystem::path(gameDirectory) / "versions";
    std::filesystem::create_directories(versions);
    std::filesystem::copy(std::filesystem::path(TAVRIN_TEST_DATA) / "manifests", versions,
                          std::filesystem::copy_options::recursive);
}

}  // namespace tavrin::testing
