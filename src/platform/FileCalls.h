#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

namespace tavrin {

// The few file calls the core makes on descriptors, with their POSIX meaning on every system
// and paths in UTF-8 (on Windows they reach the system as UTF-16, so Chinese folder names
// work). Failures return false or -1 and leave errno for the caller's message.
// Descriptors are never inherited by child processes.

// The standard library's path for a UTF-8 path: on Windows a std::string would be taken as
// single bytes, not as UTF-8.
inline std::filesystem::path FilesystemPath(const std::string& utf8) {
    return std::filesystem::path(
        std::u8string(reinterpret_cast<const char8_t*>(utf8.data()), utf8.size()));
}

// The UTF-8 text of a standard library path (the counterpart of FilesystemPath).
inline std::string Utf8PathText(const std::filesystem::path& path) {
    std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

enum class FileKind { Missing, File, Directory, Other };

struct FileStatus {
    FileKind kind = FileKind::Missing;
    std::uint64_t size = 0;
    unsigned mode = 0;  // permission bits; 0666 or 0444 on Windows
};

// The status of `path`; with !followLinks a link is reported as Other (lstat).
bool StatPath(const std::string& path, FileStatus& status, bool followLinks = true);
bool StatDescriptor(int fd, FileStatus& status);
bool StatStream(std::FILE* file, FileStatus& status);

// Opens for reading; with !followLinks a link is refused (O_NOFOLLOW; Windows has none to
// follow in the launcher's folders).
int OpenForReading(const std::string& path, bool followLinks = true);
// Creates a file that must not exist yet, for writing, with permission bits `mode`.
int CreateNewFile(const std::string& path, unsigned mode);
// fopen with a UTF-8 path.
std::FILE* OpenFileStream(const std::string& path, const char* mode);

// read and pread, retrying interrupted calls; the bytes read, 0 at the end, -1 on failure.
long long ReadDescriptor(int fd, void* buffer, std::size_t size);
long long ReadDescriptorAt(int fd, void* buffer, std::size_t size, std::uint64_t offset);

// rename: `to` is replaced when it exists (also on Windows).
bool RenameReplacing(const std::string& from, const std::string& to);
bool RemoveFile(const std::string& path);
bool MakeDirectory(const std::string& path, unsigned mode);
// fchmod; Windows keeps no permission bits, so nothing happens there.
bool SetDescriptorMode(int fd, unsigned mode);

// Appends everything readable from `from` to `to` (the kernel copies where it can).
bool CopyDescriptorRest(int from, int to);

int CurrentProcessId();

}  // namespace tavrin
