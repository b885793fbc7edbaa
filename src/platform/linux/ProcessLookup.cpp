#include "platform/ProcessLookup.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <map>
#include <memory>
#include <string_view>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include "common/Text.h"

namespace tavrin {
namespace {

// The kernel keeps at most 15 bytes of a process's starting name in `comm`.
constexpr std::size_t kCommLength = 15;

std::string ProcPath(int pid, const char* entry) {
    return "/proc/" + std::to_string(pid) + "/" + entry;
}

// The whole of a small /proc file; empty when it cannot be read. Plain reads, because a
// process may end between open and read (ESRCH), and the stream library throws on that.
std::string ReadSmallFile(const std::string& path) {
    std::string text;
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return text;
    }
    char buffer[4096];
    while (true) {
        const ssize_t got = read(fd, buffer, sizeof(buffer));
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            break;
        }
        text.append(buffer, static_cast<std::size_t>(got));
    }
    close(fd);
    return text;
}

std::string_view FileNameOf(std::string_view path) {
    const auto slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

bool SameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && ToLowerAscii(a) == ToLowerAscii(b);
}

// Process ids listed in /proc, ascending, so that "the first" process is a stable choice.
std::vector<int> ListProcessIds() {
    std::vector<int> pids;
    struct CloseDir {
        void operator()(DIR* dir) const { closedir(dir); }
    };
    std::unique_ptr<DIR, CloseDir> dir(opendir("/proc"));
    if (!dir) {
        return pids;
    }
    while (const dirent* entry = readdir(dir.get())) {
        const std::string_view name(entry->d_name);
        if (name.empty() ||
            !std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; })) {
            continue;
        }
        pids.push_back(std::atoi(entry->d_name));
    }
    std::sort(pids.begin(), pids.end());
    return pids;
}

// The `exe` link names the real binary, whatever name the process was started under; it is
// unreadable for other users' processes, and then the starting name has to do: `comm`
// (cut at 15 bytes) or the file name of the command line's first word.
bool ExecutableNameMatches(int pid, std::string_view exeName) {
    char target[4096];
    const ssize_t length = readlink(ProcPath(pid, "exe").c_str(), target, sizeof(target) - 1);
    if (length > 0) {
        std::string_view path(target, static_cast<std::size_t>(length));
        constexpr std::string_view kDeleted = " (deleted)";  // binary replaced since start
        if (path.size() > kDeleted.size() &&
            path.substr(path.size() - kDeleted.size()) == kDeleted) {
            path.remove_suffix(kDeleted.size());
        }
        return SameName(FileNameOf(path), exeName);
    }
    std::string comm = ReadSmallFile(ProcPath(pid, "comm"));
    if (!comm.empty() && comm.back() == '\n') {
        comm.pop_back();
    }
    if (!comm.empty() &&
        (SameName(comm, exeName) ||
         (exeName.size() > kCommLength && SameName(comm, exeName.substr(0, kCommLength))))) {
        return true;
    }
    const std::string cmdline = ReadSmallFile(ProcPath(pid, "cmdline"));
    const std::string_view firstWord(cmdline.c_str());  // arguments are NUL-separated
    return !firstWord.empty() && SameName(FileNameOf(firstWord), exeName);
}

struct ProcessStat {
    char state = 0;
    int parentPid = 0;
};

// /proc/<pid>/stat: "pid (comm) state ppid ..."; comm may hold spaces and parentheses, so
// the fields start after the last ')'.
bool ReadProcessStat(int pid, ProcessStat& stat) {
    const std::string text = ReadSmallFile(ProcPath(pid, "stat"));
    const auto close = text.rfind(')');
    if (close == std::string::npos || close + 2 >= text.size()) {
        return false;
    }
    const char* fields = text.c_str() + close + 2;
    stat.state = fields[0];
    char* end = nullptr;
    stat.parentPid = static_cast<int>(std::strtol(fields + 1, &end, 10));
    return end != fields + 1;
}

bool StateIsAlive(char state) {
    // Z: ended, waiting to be reaped; X: being torn down.
    return state != 0 && state != 'Z' && state != 'X';
}

}  // namespace

bool ProcessExists(const std::string& exeName) {
    return FindProcessId(exeName) != 0;
}

int FindProcessId(const std::string& exeName) {
    if (exeName.empty()) {
        return 0;
    }
    for (int pid : ListProcessIds()) {
        // Ended processes waiting to be reaped keep their /proc entry (and their starting
        // name) but no executable: they do not run any more.
        if (ExecutableNameMatches(pid, exeName) && ProcessAlive(pid)) {
            return pid;
        }
    }
    return 0;
}

bool ProcessAlive(int pid) {
    if (pid <= 0) {
        return false;
    }
    ProcessStat stat;
    return ReadProcessStat(pid, stat) && StateIsAlive(stat.state);
}

std::vector<int> ProcessTree(int rootPid) {
    std::vector<int> tree;
    if (!ProcessAlive(rootPid)) {
        return tree;
    }
    std::multimap<int, int> childrenOf;
    for (int pid : ListProcessIds()) {
        ProcessStat stat;
        if (pid != rootPid && ReadProcessStat(pid, stat) && StateIsAlive(stat.state)) {
            childrenOf.emplace(stat.parentPid, pid);
        }
    }
    tree.push_back(rootPid);
    // Breadth first; each pid has one parent, so nothing is visited twice.
    for (std::size_t next = 0; next < tree.size(); ++next) {
        const auto [first, last] = childrenOf.equal_range(tree[next]);
        for (auto it = first; it != last; ++it) {
            tree.push_back(it->second);
        }
    }
    return tree;
}

}  // namespace tavrin
