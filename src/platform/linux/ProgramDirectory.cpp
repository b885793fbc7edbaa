/*
 * Finds the directory holding the running executable by reading the /proc/self/exe link, and
 * builds the default game directory inside it with the host's path conventions; ProgramDirectory
 * gives "." when the link cannot be read or holds no slash.
 */
#include "platform/ProgramDirectory.h"

#include <unistd.h>

#include <vector>

#include "platform/Conventions.h"

namespace tavrin {

std::string ProgramDirectory() {
    std::vector<char> buffer(4096);
    ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    if (length <= 0) {
        return ".";
    }
    std::string path(buffer.data(), static_cast<std::size_t>(length));
    std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    // A binary directly under the root, such as "/game", gives "/" rather than an empty string.
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

std::string DefaultGameDirectory() {
    const PlatformConventions& conventions = HostConventions();
    std::string dir = ProgramDirectory();
    if (dir == "/") {
        dir.clear();
    }
    return JoinPath(conventions, dir, conventions.gameDirectoryName);
}

}  // namespace tavrin
