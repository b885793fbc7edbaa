#pragma once

#include <cerrno>
#include <csignal>
#include <string_view>

#include <signal.h>
#include <spawn.h>
#include <unistd.h>

namespace tavrin::test {

// A child may end before it reads its standard input (a launcher that refuses at once): the
// test's write must then fail with EPIPE rather than end the test program with SIGPIPE.
// Call before the first write; any thread.
inline void IgnoreBrokenPipes() {
    static const bool ignored = std::signal(SIGPIPE, SIG_IGN) != SIG_ERR;
    static_cast<void>(ignored);
}

// Spawn attributes that give the child SIGPIPE's default again (an ignored signal would be
// inherited), so the program under test behaves as a player's shell starts it.
class DefaultSignalsForChild {
  public:
    DefaultSignalsForChild() {
        posix_spawnattr_init(&m_attributes);
        sigset_t defaults;
        sigemptyset(&defaults);
        sigaddset(&defaults, SIGPIPE);
        posix_spawnattr_setsigdefault(&m_attributes, &defaults);
        posix_spawnattr_setflags(&m_attributes, POSIX_SPAWN_SETSIGDEF);
    }
    ~DefaultSignalsForChild() { posix_spawnattr_destroy(&m_attributes); }
    DefaultSignalsForChild(const DefaultSignalsForChild&) = delete;
    DefaultSignalsForChild& operator=(const DefaultSignalsForChild&) = delete;

    const posix_spawnattr_t* Get() const { return &m_attributes; }

  private:
    posix_spawnattr_t m_attributes;
};

enum class ChildInput {
    kDelivered,  // every byte is in the pipe
    kChildGone,  // the child closed its end first (it ended, or will not read)
    kFailed,     // any other write error
};

// Writes all of `text` to `fd`, a pipe to a child's standard input. Needs IgnoreBrokenPipes.
inline ChildInput WriteToChild(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t written = ::write(fd, text.data(), text.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return errno == EPIPE ? ChildInput::kChildGone : ChildInput::kFailed;
        }
        text.remove_prefix(static_cast<std::size_t>(written));
    }
    return ChildInput::kDelivered;
}

}  // namespace tavrin::test
