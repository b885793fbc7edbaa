#include "platform/Process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/eventfd.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

extern char** environ;

namespace tavrin {

void UniqueFd::Reset(int fd) {
    if (m_fd >= 0) {
        ::close(m_fd);
    }
    m_fd = fd;
}

Wakeup::Wakeup() : m_handle(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

Wakeup::~Wakeup() {
    if (m_handle >= 0) {
        ::close(static_cast<int>(m_handle));
    }
}

void Wakeup::Signal() {
    std::uint64_t one = 1;
    // A full counter already wakes every waiter; nothing to do when the write fails.
    [[maybe_unused]] ssize_t written = ::write(static_cast<int>(m_handle), &one, sizeof one);
}

struct Process::Native {
    UniqueFd input;   // write end of the child's standard input
    UniqueFd output;  // read end of the child's standard output and error
};

namespace {

Error ErrnoError(const char* what, int error, const std::string& context) {
    return MakeError(std::string(what) + ": " + std::strerror(error), context);
}

// A close-on-exec descriptor above 2, so that dup2 onto 0..2 in the child always makes a
// fresh, inheritable copy (dup2 onto itself would keep the close-on-exec flag).
int AboveStandardStreams(int fd) {
    if (fd > 2) {
        return fd;
    }
    int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, 3);
    ::close(fd);
    return moved;
}

struct Pipe {
    UniqueFd readEnd;
    UniqueFd writeEnd;
};

Result<Pipe> MakePipe() {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        return ErrnoError("cannot create a pipe", errno, {});
    }
    Pipe pipe{UniqueFd(AboveStandardStreams(fds[0])), UniqueFd(AboveStandardStreams(fds[1]))};
    if (!pipe.readEnd.Valid() || !pipe.writeEnd.Valid()) {
        return ErrnoError("cannot create a pipe", errno, {});
    }
    return pipe;
}

struct FileActions {
    posix_spawn_file_actions_t actions;
    FileActions() { posix_spawn_file_actions_init(&actions); }
    ~FileActions() { posix_spawn_file_actions_destroy(&actions); }
};

struct SpawnAttributes {
    posix_spawnattr_t attributes;
    SpawnAttributes() { posix_spawnattr_init(&attributes); }
    ~SpawnAttributes() { posix_spawnattr_destroy(&attributes); }
};

int StatusFromWait(int status) {
    if (WIFEXITED(status)) {
        return WEXITSTATUS(status);
    }
    if (WIFSIGNALED(status)) {
        return 128 + WTERMSIG(status);
    }
    return -1;
}

}  // namespace

Result<Process> Process::Start(const std::vector<std::string>& argv,
                               const std::string& workingDirectory) {
    if (argv.empty() || argv[0].empty()) {
        return MakeError("no program to start");
    }
    auto input = MakePipe();
    if (!input) {
        return input.GetError();
    }
    auto output = MakePipe();
    if (!output) {
        return output.GetError();
    }

    FileActions files;
    int rc = posix_spawn_file_actions_adddup2(&files.actions, input.Value().readEnd.Get(), 0);
    if (rc == 0) {
        rc = posix_spawn_file_actions_adddup2(&files.actions, output.Value().writeEnd.Get(), 1);
    }
    if (rc == 0) {
        rc = posix_spawn_file_actions_adddup2(&files.actions, output.Value().writeEnd.Get(), 2);
    }
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 34))
    // Descriptors that some library opened without close-on-exec must not reach the game
    // either: they would keep files, sockets or another game's pipe open.
    if (rc == 0) {
        rc = posix_spawn_file_actions_addclosefrom_np(&files.actions, 3);
    }
#endif
    if (rc == 0 && !workingDirectory.empty()) {
        rc = posix_spawn_file_actions_addchdir_np(&files.actions, workingDirectory.c_str());
    }
    if (rc != 0) {
        return ErrnoError("cannot prepare the process start", rc, argv[0]);
    }

    // The game starts with default signal handling and nothing blocked, whatever the
    // launcher's threads have set up (an ignored SIGPIPE would otherwise be inherited).
    SpawnAttributes attributes;
    sigset_t noSignals;
    sigemptyset(&noSignals);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigaddset(&defaults, SIGINT);
    sigaddset(&defaults, SIGQUIT);
    sigaddset(&defaults, SIGTERM);
    posix_spawnattr_setsigmask(&attributes.attributes, &noSignals);
    posix_spawnattr_setsigdefault(&attributes.attributes, &defaults);
    posix_spawnattr_setflags(&attributes.attributes,
                             POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const auto& arg : argv) {
        args.push_back(const_cast<char*>(arg.c_str()));
    }
    args.push_back(nullptr);

    pid_t pid = 0;
    rc = ::posix_spawn(&pid, argv[0].c_str(), &files.actions, &attributes.attributes, args.data(),
                       environ);
    if (rc != 0) {
        return ErrnoError("cannot start the process", rc, argv[0]);
    }

    Process process;
    process.m_pid = pid;
    process.m_native = std::make_unique<Native>();
    process.m_native->input = std::move(input.Value().writeEnd);
    process.m_native->output = std::move(output.Value().readEnd);
    process.m_exit = std::make_unique<ExitState>();
    // The child's ends (input read end, output write end) close here, when `input` and
    // `output` go away: the launcher must not hold the output's write end, or reading would
    // never see the end of the output.
    return process;
}

Process::Process(Process&&) noexcept = default;
Process& Process::operator=(Process&&) noexcept = default;
Process::~Process() = default;

Result<std::size_t> Process::ReadSome(char* buffer, std::size_t size) {
    for (;;) {
        ssize_t got = ::read(m_native->output.Get(), buffer, size);
        if (got >= 0) {
            return static_cast<std::size_t>(got);
        }
        if (errno != EINTR) {
            return ErrnoError("cannot read the process output", errno, {});
        }
    }
}

Process::WaitOutcome Process::WaitForOutput(
    const Wakeup& wakeup, std::optional<std::chrono::milliseconds> timeout) const {
    pollfd fds[2] = {{m_native->output.Get(), POLLIN, 0},
                     {static_cast<int>(wakeup.NativeHandle()), POLLIN, 0}};
    int wait = timeout ? static_cast<int>(std::max<std::int64_t>(0, timeout->count())) : -1;
    for (;;) {
        int ready = ::poll(fds, 2, wait);
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        if (ready < 0) {
            // Let the caller's read report what is wrong with the pipe.
            return WaitOutcome::Ready;
        }
        if (ready == 0) {
            return WaitOutcome::TimedOut;
        }
        if (fds[1].revents != 0) {
            return WaitOutcome::Woken;
        }
        return WaitOutcome::Ready;
    }
}

std::optional<int> Process::WaitUntilExit(const Wakeup& wakeup) {
    if (auto status = TryExitStatus()) {
        return status;
    }
    UniqueFd pidFd(static_cast<int>(::syscall(SYS_pidfd_open, m_pid, 0)));
    for (;;) {
        // Without a process descriptor (old kernels), look again every 50 ms.
        pollfd fds[2] = {{static_cast<int>(wakeup.NativeHandle()), POLLIN, 0},
                         {pidFd.Get(), POLLIN, 0}};
        int ready = ::poll(fds, pidFd.Valid() ? 2 : 1, pidFd.Valid() ? -1 : 50);
        if (ready < 0 && errno != EINTR) {
            return std::nullopt;
        }
        if (ready > 0 && fds[0].revents != 0) {
            return std::nullopt;
        }
        if (auto status = TryExitStatus()) {
            return status;
        }
        if (ready > 0 && fds[1].revents != 0) {
            // Ended, but reaped by someone else behind this object's back.
            return std::nullopt;
        }
    }
}

Result<int> Process::WaitForExit() {
    if (!m_exit) {
        return MakeError("no process");
    }
    {
        std::lock_guard lock(m_exit->mutex);
        if (m_exit->reaped) {
            return m_exit->status;
        }
    }
    // Wait without reaping, so the mutex is not held while blocking and the pid cannot be
    // reused before the reap below.
    siginfo_t info{};
    while (::waitid(P_PID, static_cast<id_t>(m_pid), &info, WEXITED | WNOWAIT) != 0) {
        if (errno != EINTR) {
            break;
        }
    }
    std::lock_guard lock(m_exit->mutex);
    if (!m_exit->reaped) {
        int status = 0;
        pid_t got;
        do {
            got = ::waitpid(m_pid, &status, 0);
        } while (got < 0 && errno == EINTR);
        if (got != m_pid) {
            return ErrnoError("cannot wait for the process", errno, std::to_string(m_pid));
        }
        m_exit->reaped = true;
        m_exit->status = StatusFromWait(status);
    }
    return m_exit->status;
}

std::optional<int> Process::TryExitStatus() {
    if (!m_exit) {
        return std::nullopt;
    }
    std::lock_guard lock(m_exit->mutex);
    if (!m_exit->reaped) {
        int status = 0;
        if (::waitpid(m_pid, &status, WNOHANG) != m_pid) {
            return std::nullopt;
        }
        m_exit->reaped = true;
        m_exit->status = StatusFromWait(status);
    }
    return m_exit->status;
}

void Process::Kill() {
    if (!m_exit) {
        return;
    }
    std::lock_guard lock(m_exit->mutex);
    if (!m_exit->reaped) {
        ::kill(m_pid, SIGKILL);
    }
}

}  // namespace tavrin
