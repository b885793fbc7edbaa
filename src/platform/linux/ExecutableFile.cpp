/*
 * Checks whether a path names a runnable regular file, and turns a path into its canonical
 * absolute form with all links followed; each returns false or empty text on empty input or any
 * failure.
 */
#include "platform/ExecutableFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>

namespace tavrin {

bool IsExecutableFile(const std::string& path) {
    if (path.empty()) {
        return false;
    }
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return false;
    }
    // The regular-file test comes first because access with X_OK also succeeds for searchable
    // directories.
    return ::access(path.c_str(), X_OK) == 0;
}

std::string ResolvedFilePath(const std::string& path) {
    if (path.empty()) {
        return {};
    }
    std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.c_str(), nullptr),
                                                         &std::free);
    return resolved ? std::string(resolved.get()) : std::string();
}

}  // namespace tavrin
