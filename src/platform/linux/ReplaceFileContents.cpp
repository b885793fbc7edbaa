/*
 * Replaces a file's contents atomically: the new bytes go into a newly created temporary file in
 * the same directory, which is written in full, flushed to disk, closed and then renamed over the
 * target, so readers see either the old file or the whole new one. TemporaryFile owns the
 * descriptor and path meanwhile and, unless Keep is called after a successful rename, closes and
 * deletes the temporary file on every early return.
 */
#include "platform/ReplaceFileContents.h"

#include "platform/WriteAll.h"

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tavrin {
namespace {

std::string ErrnoText(int error) {
    return std::error_code(error, std::generic_category()).message();
}

// Closes the descriptor and removes the temporary file unless the rename took it over.
class TemporaryFile {
  public:
    TemporaryFile(int fd, std::string path) : m_fd(fd), m_path(std::move(path)) {}
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    ~TemporaryFile() {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
        if (!m_kept) {
            ::unlink(m_path.c_str());
        }
    }

    int Fd() const { return m_fd; }
    const std::string& Path() const { return m_path; }

    // Closes the descriptor, reporting a failed close (which can mean lost data).
    int Close() {
        // Setting m_fd to -1 keeps the destructor from closing the descriptor a second time,
        // whether or not this close succeeded.
        int rc = ::close(m_fd);
        m_fd = -1;
        return rc;
    }
    void Keep() { m_kept = true; }

  private:
    int m_fd;
    std::string m_path;
    bool m_kept = false;
};

}  // namespace

Result<void> ReplaceFileContents(const std::string& path, std::string_view contents) {
    namespace fs = std::filesystem;
    const fs::path target(path);
    // A bare name such as "save.dat" has no parent path, so the temporary file goes in the current
    // directory, the same one the rename target resolves against, keeping both on one file system
    // for rename.
    const fs::path directory = target.has_parent_path() ? target.parent_path() : fs::path(".");
    const std::string baseName = target.filename().string();
    if (baseName.empty()) {
        return MakeError("no file name in the path", path);
    }

    // Several threads (and processes) may write beside each other: the name carries the
    // process id and a counter, and O_EXCL refuses to reuse an existing name.
    static std::atomic<unsigned> counter{0};
    int fd = -1;
    std::string temporaryPath;
    // Up to 16 names are tried; only EEXIST moves on to the next counter value, and any other open
    // failure ends the call at once.
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        temporaryPath = (directory / ("." + baseName + ".tmp-" + std::to_string(::getpid()) + "-" +
                                      std::to_string(counter.fetch_add(1))))
                            .string();
        fd = ::open(temporaryPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) {
            return MakeError("could not create a temporary file beside the file",
                             path + ": " + ErrnoText(errno));
        }
    }
    if (fd < 0) {
        return MakeError("could not find a free temporary file name", path);
    }
    TemporaryFile temporary(fd, temporaryPath);

    struct stat old {};
    // When the target does not exist yet, stat fails and the new file keeps mode 0666 reduced by
    // the process umask.
    if (::stat(path.c_str(), &old) == 0) {
        // A directory, device or other non-regular target is refused before anything is written;
        // the destructor removes the temporary file.
        if (!S_ISREG(old.st_mode)) {
            return MakeError("not a regular file", path);
        }
        // Keep the old file's permission bits; ownership follows the writer.
        ::fchmod(temporary.Fd(), old.st_mode & 07777);
    }

    if (!WriteAll(temporary.Fd(), contents.data(), contents.size())) {
        return MakeError("could not write the temporary file",
                         temporary.Path() + ": " + ErrnoText(errno));
    }
    // Flushing before the rename ensures that after a crash the target name does not point at a
    // file whose data never reached the disk.
    if (::fsync(temporary.Fd()) != 0) {
        return MakeError("could not flush the temporary file",
                         temporary.Path() + ": " + ErrnoText(errno));
    }
    // The close result is checked on its own because some file systems report write errors only at
    // close.
    if (temporary.Close() != 0) {
        return MakeError("could not close the temporary file",
                         temporary.Path() + ": " + ErrnoText(errno));
    }
    if (::rename(temporary.Path().c_str(), path.c_str()) != 0) {
        return MakeError("could not replace the file", path + ": " + ErrnoText(errno));
    }
    // After the rename the temporary path is the target itself, so it must no longer be unlinked.
    temporary.Keep();

    return {};
}

}  // namespace tavrin
