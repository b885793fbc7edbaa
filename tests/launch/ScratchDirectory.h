/*
 * Throwaway test directory plus whole-file helpers: ScratchDirectory makes a unique directory
 * under the system temporary directory and deletes it, contents included, when destroyed, and the
 * two free functions read or write a file's bytes unchanged.
 */
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace tavrin::testing {

// A fresh directory below the system's temporary directory, removed with everything in it
// when the object goes away.
class ScratchDirectory {
  public:
    ScratchDirectory() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "tavrin-test-XXXXXX").string();
        // mkdtemp fills in the trailing XXXXXX inside the buffer itself, so on success made points
        // at the pattern's own data; on failure Path() stays empty.
        char* made = ::mkdtemp(pattern.data());
        m_path = made ? made : "";
    }
    ~ScratchDirectory() {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    // Copying is deleted so two objects never remove the same directory.
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;

    const std::string& Path() const { return m_path; }
    std::string operator/(const std::string& name) const { return m_path + "/" + name; }

  private:
    std::string m_path;
};

inline std::string ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteWholeFile(const std::string& path, const std::string& content) {
    // Parent folders are made first because ofstream does not create directories.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
}

}  // namespace tavrin::testing
