#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "common/Result.h"

namespace tavrin {

// Owns one file descriptor and closes it when it goes away.
class UniqueFd {
  public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) : m_fd(fd) {}
    ~UniqueFd() { Reset(); }
    UniqueFd(UniqueFd&& other) noexcept : m_fd(other.Release()) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept {
        if (this != &other) {
            Reset(other.Release());
        }
        return *this;
    }
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;

    int Get() const { return m_fd; }
    bool Valid() const { return m_fd >= 0; }
    int Release() {
        int fd = m_fd;
        m_fd = -1;
        return fd;
    }
    void Reset(int fd = -1);

  private:
    int m_fd = -1;
};

// Wakes a thread that waits in Process::WaitForOutput or Process::WaitUntilExit, so it can
// stop at once. Signal may be called from any thread, any number of times.
class Wakeup {
  public:
    Wakeup();
    ~Wakeup();
    Wakeup(const Wakeup&) = delete;
    Wakeup& operator=(const Wakeup&) = delete;
    void Signal();

    // The system's object behind it (an eventfd on Linux, an event on Windows), for Process.
    std::intptr_t NativeHandle() const { return m_handle; }

  private:
    std::intptr_t m_handle;
};

// A child process started without a shell: its standard input is the read end of one pipe,
// its standard output and standard error share the write end of another. The child inherits
// the launcher's environment and no other descriptor of the launcher. The parent keeps only
// the write end of the input pipe (never written to) and the read end of the output pipe, so
// reading the output ends with end-of-file once the child and everything it started have
// closed their copies.
//
// Threads: Start on any thread; ReadSome, WaitForExit, TryExitStatus and Kill may be called
// from different threads at the same time. Dropping the object does not end the child: a
// started game keeps running.
class Process {
  public:
    // argv[0] is the program's path (searched nowhere); workingDirectory becomes the child's
    // current directory (the launcher's own stays as it is).
    static Result<Process> Start(const std::vector<std::string>& argv,
                                 const std::string& workingDirectory);

    Process(Process&&) noexcept;
    Process& operator=(Process&&) noexcept;
    ~Process();

    int Id() const { return m_pid; }

    // Reads up to `size` bytes of output; 0 means end of output. Retries on EINTR.
    Result<std::size_t> ReadSome(char* buffer, std::size_t size);

    enum class WaitOutcome { Ready, Woken, TimedOut };

    // Waits until output (or its end) can be read, `wakeup` is signalled, or `timeout` has
    // passed (no timeout: wait as long as it takes).
    WaitOutcome WaitForOutput(const Wakeup& wakeup,
                              std::optional<std::chrono::milliseconds> timeout) const;

    // Waits until the child has ended and reaps it (returns its exit status), or until
    // `wakeup` is signalled (returns nothing).
    std::optional<int> WaitUntilExit(const Wakeup& wakeup);

    // Blocks until the child has ended and returns its exit status (128 + signal number
    // when a signal ended it). Reaps the child once; later calls return the same status.
    Result<int> WaitForExit();

    // The exit status when the child has ended, without blocking.
    std::optional<int> TryExitStatus();

    // Ends the child at once (SIGKILL) unless it has already been reaped.
    void Kill();

  private:
    Process() = default;

    int m_pid = 0;
    // The system's handles: the write end of the child's standard input, the read end of its
    // standard output and error, and on Windows the process itself.
    struct Native;
    std::unique_ptr<Native> m_native;
    struct ExitState {
        std::mutex mutex;
        bool reaped = false;
        int status = 0;
    };
    std::unique_ptr<ExitState> m_exit;
};

}  // namespace tavrin
