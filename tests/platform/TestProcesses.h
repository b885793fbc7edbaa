#pragma once

#include <chrono>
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

// A private X server (Xvfb) on a display number it picks itself, so that tests running at
// the same time never collide. Stopped when the object goes.
class XvfbServer {
  public:
    XvfbServer() {
        int fds[2];
        if (pipe(fds) != 0) {
            return;
        }
        fcntl(fds[0], F_SETFD, FD_CLOEXEC);
        m_process = std::make_unique<ChildProcess>(
            std::vector<std::string>{"Xvfb", "-displayfd", "3", "-nolisten", "tcp", "-screen", "0",
                                     "800x600x24"},
            std::vector<std::string>{}, "/dev/null", fds[1]);
        close(fds[1]);
        // Xvfb writes its display number once it accepts connections.
        std::string number;
        pollfd reader{fds[0], POLLIN, 0};
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < deadline) {
            if (poll(&reader, 1, 100) > 0) {
                char buffer[32];
                const ssize_t got = read(fds[0], buffer, sizeof(buffer));
                if (got <= 0) {
                    break;
                }
                number.append(buffer, static_cast<std::size_t>(got));
                if (number.find('\n') != std::string::npos) {
                    break;
                }
            }
        }
        close(fds[0]);
        while (!number.empty() && (number.back() == '\n' || number.back() == ' ')) {
            number.pop_back();
        }
        if (!number.empty()) {
            m_display = ":" + number;
        }
    }

    static bool Available() { return ProgramOnPath("Xvfb"); }

    bool Running() const { return !m_display.empty(); }
    const std::string& Display() const { return m_display; }
    int Pid() const { return m_process ? m_process->Pid() : 0; }
    void Stop() {
        if (m_process) {
            m_process->Kill();
        }
    }

  private:
    std::unique_ptr<ChildProcess> m_process;
    std::string m_display;
};

}  // namespace tavrin::testing
