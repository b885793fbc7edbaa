#pragma once

#include <cerrno>
#include <cstring>
#include <functional>
#include <string>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tavrin::hardening {

// What a body run in a child process reported.
struct ChildReport {
    bool skipped = false;  // the child could not set up what the test needs (reason in text)
    bool exited = false;   // the child ended normally and its report arrived
    std::string text;      // empty when the child found everything as it should be
};

// Runs `body` in a forked child and hands back the text it returns: empty means all checks
// held, anything else describes what broke. The child never runs GoogleTest assertions (their
// results would die with it). A body whose text starts with "SKIP: " reports a missing
// facility. Call only while the test runs no other threads.
inline ChildReport RunInChild(const std::function<std::string()>& body) {
    ChildReport report;
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        report.text = "pipe failed";
        return report;
    }
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        report.text = "fork failed";
        return report;
    }
    if (pid == 0) {
        ::close(fds[0]);
        const std::string text = body();
        std::size_t done = 0;
        while (done < text.size()) {
            const ssize_t n = ::write(fds[1], text.data() + done, text.size() - done);
            if (n <= 0) {
                break;
            }
            done += static_cast<std::size_t>(n);
        }
        ::_exit(0);
    }
    ::close(fds[1]);
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(fds[0], buffer, sizeof buffer)) > 0) {
        report.text.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    report.exited = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (!report.exited) {
        report.text += " [child ended abnormally, status " + std::to_string(status) + "]";
    }
    if (report.text.rfind("SKIP: ", 0) == 0) {
        report.skipped = true;
    }
    return report;
}

// In the calling (child) process: a mount namespace of its own, so mounts made now vanish
// with the process and never touch the machine. Empty on success, else "SKIP: why".
inline std::string EnterPrivateMountNamespace() {
    if (::unshare(CLONE_NEWNS) != 0) {
        return std::string("SKIP: no private mount namespace: ") + std::strerror(errno);
    }
    if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        return std::string("SKIP: cannot make mounts private: ") + std::strerror(errno);
    }
    return {};
}

// Mounts a tmpfs of `bytes` bytes on `directory` (in the private namespace).
inline std::string MountSmallDisk(const std::string& directory, std::size_t bytes) {
    const std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
    if (::mount("tavrin-small-disk", directory.c_str(), "tmpfs", 0, options.c_str()) != 0) {
        return std::string("SKIP: cannot mount a tmpfs: ") + std::strerror(errno);
    }
    return {};
}

// Makes `directory` read-only by a bind mount onto itself (in the private namespace).
inline std::string MountReadOnly(const std::string& directory) {
    if (::mount(directory.c_str(), directory.c_str(), nullptr, MS_BIND, nullptr) != 0 ||
        ::mount(nullptr, directory.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) !=
            0) {
        return std::string("SKIP: cannot bind read-only: ") + std::strerror(errno);
    }
    return {};
}

// Fills the file system holding `directory` with a file "filler" until writes fail, leaving
// about `leave` bytes free. Returns an error text or empty.
inline std::string FillDisk(const std::string& directory, std::size_t leave) {
    const std::string path = directory + "/filler";
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        return "cannot create filler";
    }
    const std::string block(4096, 'f');
    while (::write(fd, block.data(), block.size()) == static_cast<ssize_t>(block.size())) {
    }
    ::close(fd);
    struct stat st {};
    ::stat(path.c_str(), &st);
    if (::truncate(path.c_str(), st.st_size > static_cast<off_t>(leave)
                                     ? st.st_size - static_cast<off_t>(leave)
                                     : 0) != 0) {
        return "cannot shrink filler";
    }
    return {};
}

}  // namespace tavrin::hardening
