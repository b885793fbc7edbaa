#include "platform/ProcessLookup.h"

#include "common/Text.h"
#include "platform/windows/UniqueHandle.h"
#include "platform/windows/WideText.h"

#include <windows.h>
// (after windows.h, which it needs)
#include <tlhelp32.h>

#include <algorithm>
#include <functional>
#include <map>

namespace tavrin {
namespace {

struct ProcessEntry {
    int pid;
    int parentPid;
    std::string exeName;  // UTF-8
};

// Every process in a Tool Help snapshot, in the snapshot's order.
std::vector<ProcessEntry> SnapshotProcesses() {
    std::vector<ProcessEntry> processes;
    windows::UniqueHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    if (!snapshot.Valid()) {
        return processes;
    }
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(snapshot.Get(), &entry); more;
         more = Process32NextW(snapshot.Get(), &entry)) {
        processes.push_back({static_cast<int>(entry.th32ProcessID),
                             static_cast<int>(entry.th32ParentProcessID),
                             windows::WideToUtf8(entry.szExeFile)});
    }
    return processes;
}

}  // namespace

bool ProcessExists(const std::string& exeName) {
    return FindProcessId(exeName) != 0;
}

int FindProcessId(const std::string& exeName) {
    int found = 0;
    const std::string wanted = ToLowerAscii(exeName);
    for (const ProcessEntry& process : SnapshotProcesses()) {
        if (process.pid != 0 && ToLowerAscii(process.exeName) == wanted &&
            (found == 0 || process.pid < found)) {
            found = process.pid;
        }
    }
    return found;
}

bool ProcessAlive(int pid) {
    if (pid <= 0) {
        return false;
    }
    windows::UniqueHandle process(OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION,
                                              FALSE, static_cast<DWORD>(pid)));
    if (!process.Valid()) {
        // A process of another user may refuse to be opened and still run.
        return GetLastError() == ERROR_ACCESS_DENIED;
    }
    return WaitForSingleObject(process.Get(), 0) == WAIT_TIMEOUT;
}

std::vector<int> ProcessTree(int rootPid) {
    if (!ProcessAlive(rootPid)) {
        return {};
    }
    std::multimap<int, int> children;
    for (const ProcessEntry& process : SnapshotProcesses()) {
        // Windows reuses ids, and a parent id may name a newer unrelated process: a process
        // counts as a child only while it is not the parent itself.
        if (process.pid != process.parentPid) {
            children.emplace(process.parentPid, process.pid);
        }
    }
    std::vector<int> tree{rootPid};
    for (std::size_t i = 0; i < tree.size() && tree.size() < 4096; ++i) {
        auto [first, last] = children.equal_range(tree[i]);
        for (auto it = first; it != last; ++it) {
            if (std::find(tree.begin(), tree.end(), it->second) == tree.end()) {
                tree.push_back(it->second);
            }
        }
    }
    return tree;
}

}  // namespace tavrin
