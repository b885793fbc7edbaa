#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

namespace tavrin::test {

// A fresh directory below the system's temporary directory, removed with everything in it
// when the object goes. Tests write only here.
class TestTempDir {
  public:
    TestTempDir() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "tavrin-test-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr) {
            m_path = pattern;
        }
    }
    ~TestTempDir() {
        if (!m_path.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(m_path, ignored);
        }
    }
    TestTempDir(const TestTempDir&) = delete;
    TestTempDir& operator=(const TestTempDir&) = delete;

    bool Ok() const { return !m_path.empty(); }
    const std::filesystem::path& Path() const { return m_path; }
    std::string File(const std::string& name) const { return (m_path / name).string(); }
    std::string operator/(const std::string& name) const { return File(name); }

  private:
    std::filesystem::path m_path;
};

}  // namespace tavrin::test
