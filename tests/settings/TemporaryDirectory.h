/*
 * Test helpers: a temporary directory that deletes itself, plus whole-file byte reads and writes.
 * TemporaryDirectory makes a unique directory with mkdtemp and removes its whole tree when
 * destroyed; if creation fails, Path is empty and Valid is false.
 */
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

namespace tavrin::test {

// A fresh directory under the system's temporary folder, removed with everything in it when
// the object goes away.
class TemporaryDirectory {
  public:
    TemporaryDirectory() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "tavrin-settings-XXXXXX").string();
        // mkdtemp rewrites the XXXXXX in place inside the string's buffer, so pattern names the
        // new directory only when the call succeeds.
        if (::mkdtemp(pattern.data()) != nullptr) {
            m_path = pattern;
        }
    }
    TemporaryDirectory(const TemporaryDirectory&) = delete;
    TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;
    // The error_code overload of remove_all keeps the destructor from throwing.
    ~TemporaryDirectory() {
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }

    bool Valid() const { return !m_path.empty(); }
    const std::string& Path() const { return m_path; }
    std::string File(const std::string& name) const { return m_path + "/" + name; }

  private:
    std::string m_path;
};

inline std::string ReadWholeFile(const std::string& path) {
    // Binary mode keeps CR LF bytes unchanged; a file that cannot be opened reads as "".
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteWholeFile(const std::string& path, const std::string& bytes) {
    // Truncating replaces any earlier content, so the file holds exactly these bytes.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace tavrin::test
