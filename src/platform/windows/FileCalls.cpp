/*
 * Implements the platform file calls on Windows over the C runtime's wide-character functions and
 * Win32 handles. UTF-8 paths become wide strings, and stat results are mapped into FileStatus.
 * Read-only opens go through a Win32 handle that others may still write, rename or delete, then
 * wrapped as a descriptor or stream. Failed Win32 calls set errno so callers can report them like
 * POSIX errors.
 */
#include "platform/FileCalls.h"

#include "platform/windows/WideText.h"

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <cerrno>
#include <string_view>

#include "platform/WriteAll.h"

namespace tavrin {
namespace {

void FromStat(const struct _stat64& info, FileStatus& status) {
    status.kind = (info.st_mode & _S_IFMT) == _S_IFREG   ? FileKind::File
                  : (info.st_mode & _S_IFMT) == _S_IFDIR ? FileKind::Directory
                                                         : FileKind::Other;
    status.size = static_cast<std::uint64_t>(info.st_size);
    // Windows keeps only a read-only flag, so the mode is one of two values: 0666 when writable,
    // 0444 otherwise.
    status.mode = (info.st_mode & _S_IWRITE) != 0 ? 0666 : 0444;
}

// errno for the last failed Win32 call, for callers that describe errno.
void SetErrnoFromLastError() {
    switch (GetLastError()) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
            errno = ENOENT;
            break;
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
            errno = EACCES;
            break;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            errno = ENOSPC;
            break;
        case ERROR_ALREADY_EXISTS:
        case ERROR_FILE_EXISTS:
            errno = EEXIST;
            break;
        default:
            errno = EIO;
    }
}

}  // namespace

bool StatPath(const std::string& path, FileStatus& status, bool /*followLinks*/) {
    struct _stat64 info {};
    if (::_wstat64(windows::Utf8ToWide(path).c_str(), &info) != 0) {
        // On failure the status is reset, so no stale kind or size is left; errno comes from the C
        // runtime.
        status = {};
        return false;
    }
    FromStat(info, status);
    return true;
}

bool StatDescriptor(int fd, FileStatus& status) {
    struct _stat64 info {};
    if (::_fstat64(fd, &info) != 0) {
        status = {};
        return false;
    }
    FromStat(info, status);
    return true;
}

bool StatStream(std::FILE* file, FileStatus& status) {
    return StatDescriptor(::_fileno(file), status);
}

namespace {

// A file opened for reading lets others read, write, rename and delete it meanwhile, as on
// Linux: a save that puts a new settings file in place of the old one never fails because a
// reader still holds the old one (the reader goes on reading the old contents).
int OpenSharedForReading(const std::string& path) {
    HANDLE file = CreateFileW(windows::Utf8ToWide(path).c_str(), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        SetErrnoFromLastError();
        return -1;
    }
    // The descriptor takes over the handle; only when wrapping fails is the handle closed here, so
    // it is closed exactly once.
    int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(file), _O_RDONLY | _O_BINARY);
    if (fd < 0) {
        CloseHandle(file);
    }
    return fd;
}

}  // namespace

int OpenForReading(const std::string& path, bool /*followLinks*/) {
    return OpenSharedForReading(path);
}

int CreateNewFile(const std::string& path, unsigned mode) {
    // Only the owner-write bit 0200 matters: 0644 gives a writable file, 0444 a read-only one.
    // _O_EXCL makes the call fail if the file exists.
    int permission = (mode & 0200) != 0 ? (_S_IREAD | _S_IWRITE) : _S_IREAD;
    return ::_wopen(windows::Utf8ToWide(path).c_str(),
                    _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT, permission);
}

std::FILE* OpenFileStream(const std::string& path, const char* mode) {
    const std::string_view modeText(mode);
    // Plain read modes such as "r" or "rb" take the shared open; a mode with "+" or any writing
    // mode goes to _wfopen.
    if (modeText.starts_with('r') && modeText.find('+') == std::string_view::npos) {
        int fd = OpenSharedForReading(path);
        if (fd < 0) {
            return nullptr;
        }
        std::FILE* stream = ::_fdopen(fd, mode);
        if (stream == nullptr) {
            ::_close(fd);
        }
        return stream;
    }
    return ::_wfopen(windows::Utf8ToWide(path).c_str(), windows::Utf8ToWide(mode).c_str());
}

long long ReadDescriptor(int fd, void* buffer, std::size_t size) {
    // _read takes an unsigned count, so one call reads at most 2^30 bytes and may return fewer
    // than asked.
    unsigned chunk = size > (1u << 30) ? (1u << 30) : static_cast<unsigned>(size);
    return ::_read(fd, buffer, chunk);
}

long long ReadDescriptorAt(int fd, void* buffer, std::size_t size, std::uint64_t offset) {
    // ReadFile at an offset leaves the descriptor's own position alone, as pread does.
    HANDLE file = reinterpret_cast<HANDLE>(::_get_osfhandle(fd));
    if (file == INVALID_HANDLE_VALUE) {
        errno = EBADF;
        return -1;
    }
    OVERLAPPED at{};
    // The 64-bit offset is split into the two 32-bit halves OVERLAPPED holds: 0x100000005 gives
    // OffsetHigh 1 and Offset 5.
    at.Offset = static_cast<DWORD>(offset & 0xFFFFFFFFu);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    DWORD chunk = size > (1u << 30) ? (1u << 30) : static_cast<DWORD>(size);
    DWORD got = 0;
    if (!ReadFile(file, buffer, chunk, &got, &at)) {
        // A read at or past the end reports ERROR_HANDLE_EOF, which becomes 0 bytes, the
        // end-of-file result _read gives.
        if (GetLastError() == ERROR_HANDLE_EOF) {
            return 0;
        }
        SetErrnoFromLastError();
        return -1;
    }
    return got;
}

bool RenameReplacing(const std::string& from, const std::string& to) {
    // An existing target is replaced in one move, and write-through makes the call return only
    // once the move is written to disk.
    if (MoveFileExW(windows::Utf8ToWide(from).c_str(), windows::Utf8ToWide(to).c_str(),
                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        return true;
    }
    SetErrnoFromLastError();
    return false;
}

bool RemoveFile(const std::string& path) {
    return ::_wunlink(windows::Utf8ToWide(path).c_str()) == 0;
}

bool MakeDirectory(const std::string& path, unsigned /*mode: no permission bits here*/) {
    return ::_wmkdir(windows::Utf8ToWide(path).c_str()) == 0;
}

bool SetDescriptorMode(int /*fd*/, unsigned /*mode*/) {
    return true;
}

bool CopyDescriptorRest(int from, int to) {
    char buffer[1 << 16];
    for (;;) {
        // Copies from the descriptor's current position in 64 KiB chunks until _read reports the
        // end; a read error or a failed write returns false.
        int got = ::_read(from, buffer, sizeof buffer);
        if (got == 0) {
            return true;
        }
        if (got < 0 || !WriteAll(to, buffer, static_cast<std::size_t>(got))) {
            return false;
        }
    }
}

int CurrentProcessId() {
    return static_cast<int>(GetCurrentProcessId());
}

}  // namespace tavrin
