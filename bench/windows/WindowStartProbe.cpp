// Starts window programs and measures, as the player would see it: the time until a program's
// first top-level window is visible, and its working set two seconds later. The programs take
// turns, round after round, from this one process on one already running desktop, so that each
// start finds Wine in the same state. Round 0 is a warm-up (the first start of each program reads
// its files from disk and lets the desktop finish its own start); it is printed and marked so.
// Prints one line per start: "<round> <program> <milliseconds> <kilobytes>".
//   tavrin-window-probe.exe ROUNDS PROGRAM.exe [PROGRAM.exe...]
#include <windows.h>
// (psapi.h needs windows.h first.)
#include <psapi.h>

#include <cstdio>
#include <cwchar>
#include <string>

namespace {

struct Search {
    DWORD process;
    bool found = false;
};

BOOL CALLBACK Look(HWND window, LPARAM data) {
    auto* search = reinterpret_cast<Search*>(data);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner == search->process && IsWindowVisible(window) &&
        GetWindow(window, GW_OWNER) == nullptr) {
        search->found = true;
        return FALSE;
    }
    return TRUE;
}

struct Start {
    bool shown = false;
    double milliseconds = 0;
    std::size_t kilobytes = 0;
};

Start Measure(const wchar_t* program) {
    Start start;
    std::wstring command = L"\"" + std::wstring(program) + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    LARGE_INTEGER frequency;
    LARGE_INTEGER begin;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&begin);
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process)) {
        return start;
    }
    Search search{process.dwProcessId};
    for (;;) {
        EnumWindows(Look, reinterpret_cast<LPARAM>(&search));
        LARGE_INTEGER now;
        QueryPerformanceCounter(&now);
        start.milliseconds = 1000.0 * static_cast<double>(now.QuadPart - begin.QuadPart) /
                             static_cast<double>(frequency.QuadPart);
        if (search.found || start.milliseconds > 30000 ||
            WaitForSingleObject(process.hProcess, 0) == WAIT_OBJECT_0) {
            break;
        }
        Sleep(1);
    }
    Sleep(2000);
    PROCESS_MEMORY_COUNTERS memory{};
    memory.cb = sizeof(memory);
    GetProcessMemoryInfo(process.hProcess, &memory, sizeof(memory));
    TerminateProcess(process.hProcess, 0);
    WaitForSingleObject(process.hProcess, 5000);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    start.shown = search.found;
    start.kilobytes = static_cast<std::size_t>(memory.WorkingSetSize / 1024);
    return start;
}

// The program's file name without its folder and ".exe", for the report's lines.
std::wstring ShortName(const wchar_t* program) {
    std::wstring name(program);
    const std::size_t slash = name.find_last_of(L"\\/");
    if (slash != std::wstring::npos) {
        name.erase(0, slash + 1);
    }
    if (name.size() > 4 && _wcsicmp(name.c_str() + name.size() - 4, L".exe") == 0) {
        name.resize(name.size() - 4);
    }
    return name;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    const int rounds = argc > 2 ? _wtoi(argv[1]) : 0;
    if (rounds < 1) {
        std::fprintf(stderr, "usage: tavrin-window-probe ROUNDS PROGRAM.exe [PROGRAM.exe...]\n");
        return 2;
    }
    for (int round = 0; round <= rounds; ++round) {
        for (int i = 2; i < argc; ++i) {
            const Start start = Measure(argv[i]);
            if (!start.shown) {
                std::fwprintf(stderr, L"no window appeared: %ls\n", argv[i]);
                return 1;
            }
            std::printf("%d %ls %.1f %llu\n", round, ShortName(argv[i]).c_str(), start.milliseconds,
                        static_cast<unsigned long long>(start.kilobytes));
            std::fflush(stdout);
        }
    }
    return 0;
}
