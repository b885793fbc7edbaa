/*
 * Thin POSIX wrappers for stat, open, read, rename, unlink, mkdir, chmod and copying between
 * descriptors. Each reports failure as false or a negative result instead of throwing. The three
 * stat variants share FromStat to fill a FileStatus, and reset it to empty on failure. Both reads
 * retry when interrupted by a signal.
 */
#include "platform/FileCalls.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/WriteAll.h"

namespace tavrin {
namespace {

void FromStat(const struct stat& info, FileStatus& status) {
    status.kind = S_ISREG(info.st_mode)   ? FileKind::File
                  : S_ISDIR(info.st_mode) ? FileKind::Directory
                                          : FileKind::Other;
    status.size = static_cast<std::uint64_t>(info.st_size);
    // Keeps the permission, setuid, setgid and sticky bits and drops the file-type bits, e.g.
    // 0100644 becomes 0644.
    status.mode = info.st_mode & 07777;
}

}  // namespace

bool StatPath(const std::string& path, FileStatus& status, bool followLinks) {
    struct stat info {};
    // lstat describes a symbolic link itself, which FromStat classes as Other.
    int rc = followLinks ? ::stat(path.c_str(), &info) : ::lstat(path.c_str(), &info);
    if (rc != 0) {
        status = {};
        return false;
    }
    FromStat(info, status);
    return true;
}

bool StatDescriptor(int fd, FileStatus& status) {
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        status = {};
        return false;
    }
    FromStat(info, status);
    return true;
}

bool StatStream(std::FILE* file, FileStatus& status) {
    return StatDescriptor(::fileno(file), status);
}

int OpenForReading(const std::string& path, bool followLinks) {
    // With O_NOFOLLOW the open fails when the last path component is a symbolic link.
    return ::open(path.c_str(), O_RDONLY | O_CLOEXEC | (followLinks ? 0 : O_NOFOLLOW));
}

int CreateNewFile(const std::string& path, unsigned mode) {
    // O_EXCL fails if anything, even a dangling link, already exists at the path, so success means
    // this call created the file; the mode is still reduced by the umask.
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, static_cast<mode_t>(mode));
}

std::FILE* OpenFileStream(const std::string& path, const char* mode) {
    return std::fopen(path.c_str(), mode);
}

long long ReadDescriptor(int fd, void* buffer, std::size_t size) {
    for (;;) {
        ssize_t got = ::read(fd, buffer, size);
        // Only EINTR is retried; 0 is end of file and -1 any other error, with errno set.
        if (got >= 0 || errno != EINTR) {
            return got;
        }
    }
}

long long ReadDescriptorAt(int fd, void* buffer, std::size_t size, std::uint64_t offset) {
    for (;;) {
        ssize_t got = ::pread(fd, buffer, size, static_cast<off_t>(offset));
        if (got >= 0 || errno != EINTR) {
            return got;
        }
    }
}

bool RenameReplacing(const std::string& from, const std::string& to) {
    // Within one filesystem an existing target is replaced in a single step.
    return ::rename(from.c_str(), to.c_str()) == 0;
}

bool RemoveFile(const std::string& path) {
    return ::unlink(path.c_str()) == 0;
}

bool MakeDirectory(const std::string& path, unsigned mode) {
    return ::mkdir(path.c_str(), static_cast<mode_t>(mode)) == 0;
}

bool SetDescriptorMode(int fd, unsigned mode) {
    return ::fchmod(fd, static_cast<mode_t>(mode)) == 0;
}

// Appends everything readable from `from` to `to`; the kernel copies where it can.
bool CopyDescriptorRest(int from, int to) {
    // With null offsets, copy_file_range advances both file positions, so the read fallback
    // continues exactly where the kernel copy stopped.
    bool kernelCopy = true;
    for (;;) {
        if (kernelCopy) {
            // Asks for up to 1 GiB per call and loops until a call returns 0, meaning the source
            // is exhausted.
            ssize_t copied = ::copy_file_range(from, nullptr, to, nullptr, 1u << 30, 0);
            if (copied > 0) {
                continue;
            }
            if (copied == 0) {
                return true;
            }
            if (errno == EINTR) {
                continue;
            }
            // These errors mean the kernel cannot copy between this pair, e.g. across filesystems,
            // so the loop switches to reading and writing; any other error is a failure.
            if (errno != EXDEV && errno != ENOSYS && errno != EINVAL && errno != EOPNOTSUPP) {
                return false;
            }
            kernelCopy = false;
        }
        // 64 KiB stack buffer for the read and write fallback.
        char buffer[1 << 16];
        ssize_t got = ::read(from, buffer, sizeof buffer);
        if (got == 0) {
            return true;
        }
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        if (!WriteAll(to, buffer, static_cast<std::size_t>(got))) {
            return false;
        }
    }
}

int CurrentProcessId() {
    return static_cast<int>(::getpid());
}

}  // namespace tavrin
