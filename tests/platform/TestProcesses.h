#pragma once

#include <chrono>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace tavrin::testing {

// A child process that the test starts and that is killed and reaped when the object goes.
// Standard output and error go to `outputPath` (appended) or to /dev/null.
class ChildProcess {
  public:
    ChildProcess(const std::vector<std::string>& argv,
                 const std::vector<std::string>& extraEnv = {},
                 const std::string& outputPath = "/dev/null", int extraFdToThree = -1) {
        std::vector<std::string> env;
        for (char** entry = environ; *entry != nullptr; ++entry) {
            const std::string text(*entry);
            bool replaced = false;
            for (const std::string& extra : extraEnv) {
                if (text.substr(0, text.find('=') + 1) == extra.substr(0, extra.find('=') + 1)) {
                    replaced = true;
                }
            }
            if (!replaced) {
                env.push_back(text);
            }
        }
        env.insert(env.end(), extraEnv.begin(), extraEnv.end());
        std::vector<char*> argPointers;
        for (const std::string& arg : argv) {
            argPointers.push_back(const_cast<char*>(arg.c_str()));
        }
        argPointers.push_back(nullptr);
        std::vector<char*> envPointers;
        for (std::string& entry : env) {
            envPointers.push_back(entry.data());
        }
        envPointers.push_back(nullptr);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, outputPath.c_str(),
                                         O_WRONLY | O_CREAT | O_APPEND, 0644);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        if (extraFdToThree >= 0) {
            posix_spawn_file_actions_adddup2(&actions, extraFdToThree, 3);
        }
        // Its own process group, so Kill ends whatever the child started too.
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
        posix_spawnattr_setpgroup(&attributes, 0);
        pid_t pid = 0;
        if (posix_spawnp(&pid, argv.at(0).c_str(), &actions, &attributes, argPointers.data(),
                         envPointers.data()) == 0) {
            m_pid = pid;
        }
        posix_spawnattr_destroy(&attributes);
        posix_spawn_file_actions_destroy(&actions);
    }
    ~ChildProcess() { Kill(); }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    int Pid() const { return m_pid; }
    bool Started() const { return m_pid > 0; }

    // Reaps the child when it has ended; true once it has.
    bool Reap(std::chrono::milliseconds timeout) {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (m_pid > 0) {
            int status = 0;
            if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
                m_pid = -m_pid;  // keep the number for messages, mark as reaped
                return true;
            }
            if (std::chrono::steady_clock::now() >= deadline) {
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return true;
    }

    void Kill() {
        if (m_pid > 0) {
            kill(-m_pid, SIGKILL);
            kill(m_pid, SIGKILL);
            int status = 0;
            waitpid(m_pid, &status, 0);
            m_pid = -m_pid;
        }
    }

  private:
    int m_pid = 0;
};

// Waits until `condition` holds or `timeout` passes; returns whether it held.
template <typename Condition>
bool WaitFor(Condition condition, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

inline bool ProgramOnPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string rest = path ? path : "";
    while (!rest.empty()) {
        const auto colon = rest.find(':');
        const std::string dir = rest.substr(0, colon);
        if (!dir.empty() && access((dir + "/" + name).c_str(), X_OK) == 0) {
            return true;
        }
        if (colon == std::string::npos) {
            break;
        }
        rest = rest.substr(colon + 1);
    }
    return false;
}

// Whether display number `n` looks taken: a lock file, a socket file, or a server answering
// on the abstract socket (which clients try first, so a stranger there would answer for us).
inline bool DisplayNumberTaken(int n) {
    const std::string number = std::to_string(n);
    if (access(("/tmp/.X" + number + "-lock").c_str(), F_OK) == 0 ||
        access(("/tmp/.X11-unix/X" + number).c_str(), F_OK) == 0) {
        return true;
    }
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return true;
    }
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string name = "/tmp/.X11-unix/X" + number;
    std::memcpy(address.sun_path + 1, name.data(), name.size());  // leading NUL: abstract
    const socklen_t length =
        static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
    const bool answered = connect(fd, reinterpret_cast<const sockaddr*>(&address), length) == 0;
    close(fd);
    return answered;
}

// A private X server (Xvfb) on a display number of its own, chosen away from the numbers
// other programs on the machine usually take and checked to be free, so that tests running
// at the same time never talk to each other's server. Stopped when the object goes.
class XvfbServer {
  public:
    XvfbServer() {
        const int first = 300 + static_cast<int>(getpid() % 3000) * 5;
        for (int n = first; n < first + 40 && m_display.empty(); ++n) {
            if (!DisplayNumberTaken(n)) {
                TryStart(n);
            }
        }
    }
    // On display `number` exactly (for a server that comes back where an earlier one was).
    explicit XvfbServer(int number) {
        if (!DisplayNumberTaken(number)) {
            TryStart(number);
        }
    }
    ~XvfbServer() { Stop(); }
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    static bool Available() { return ProgramOnPath("Xvfb"); }

    bool Running() const { return !m_display.empty(); }
    const std::string& Display() const { return m_display; }
    int Pid() const { return m_process ? m_process->Pid() : 0; }

    // Ends the server the polite way first, so it removes its lock and socket files.
    void Stop() {
        if (m_process && m_process->Pid() > 0) {
            kill(m_process->Pid(), SIGTERM);
            if (!m_process->Reap(std::chrono::seconds(3))) {
                m_process->Kill();
            }
        }
    }

  private:
    void TryStart(int n) {
        int fds[2];
        if (pipe(fds) != 0) {
            return;
        }
        fcntl(fds[0], F_SETFD, FD_CLOEXEC);
        auto process = std::make_unique<ChildProcess>(
            std::vector<std::string>{"Xvfb", ":" + std::to_string(n), "-displayfd", "3",
                                     "-nolisten", "tcp", "-screen", "0", "800x600x24"},
            std::vector<std::string>{}, "/dev/null", fds[1]);
        close(fds[1]);
        // Xvfb writes its display number once it accepts connections, and closes the pipe
        // without a word when it cannot start.
        std::string number;
        pollfd reader{fds[0], POLLIN, 0};
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < deadline &&
               number.find('\n') == std::string::npos) {
            if (poll(&reader, 1, 100) > 0) {
                char buffer[32];
                const ssize_t got = read(fds[0], buffer, sizeof(buffer));
                if (got <= 0) {
                    break;
                }
                number.append(buffer, static_cast<std::size_t>(got));
            }
        }
        close(fds[0]);
        if (std::atoi(number.c_str()) == n && number.find('\n') != std::string::npos) {
            m_process = std::move(process);
            m_display = ":" + std::to_string(n);
        }
    }

    std::unique_ptr<ChildProcess> m_process;
    std::string m_display;
};

}  // namespace tavrin::testing
