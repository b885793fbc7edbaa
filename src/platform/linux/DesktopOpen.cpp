#include "platform/DesktopOpen.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "common/Text.h"

extern char** environ;

namespace tavrin {
namespace {

// True when `name` is an executable file in one of the PATH directories.
bool ProgramOnPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    if (path == nullptr) {
        return false;
    }
    for (const std::string& dir : SplitText(path, ":")) {
        const std::string candidate = (dir.empty() ? std::string(".") : dir) + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0) {
            return true;
        }
    }
    return false;
}

}  // namespace

Result<void> OpenWithDesktop(const std::string& path) {
    if (path.empty()) {
        return MakeError("nothing to open", path);
    }
    if (!ProgramOnPath("xdg-open")) {
        return MakeError("no desktop opener (xdg-open) installed", path);
    }
    // A short-lived shell puts xdg-open in the background and exits at once, so the opener
    // is adopted by init and never becomes our zombie; we wait only for that shell. The
    // path is the shell's positional parameter "$1", never part of the script text. A path
    // that starts with "-" is made relative so it cannot be taken for an option.
    const std::string target = StartsWith(path, "-") ? "./" + path : path;
    const char* script = "xdg-open \"$1\" </dev/null >/dev/null 2>&1 &";
    std::vector<char*> argv = {const_cast<char*>("sh"),           const_cast<char*>("-c"),
                               const_cast<char*>(script),         const_cast<char*>("tavrin-open"),
                               const_cast<char*>(target.c_str()), nullptr};

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, "/bin/sh", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        return MakeError(std::string("cannot start the desktop opener: ") + std::strerror(rc),
                         path);
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return MakeError("the desktop opener could not be started", path);
    }
    return {};
}

DesktopOpener SystemDesktopOpener() {
    return [](const std::string& path) { return OpenWithDesktop(path); };
}

}  // namespace tavrin
