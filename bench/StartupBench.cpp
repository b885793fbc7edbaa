// Start-up of the whole program as players and scripts meet it.
//
// BM_WholeProcess: one process from start to exit, one per repetition (read the medians):
// /bin/true (the floor), `--help`, and `--print-command` of the 1.20.1 Forge chain.
//
// BM_WindowMapped: the time from starting the program until its window is mapped on the X
// server (looked for every 2 ms), and the counter rss_MiB, its resident memory 2 s after the
// start: the launcher with its background cache from an earlier start, the launcher without
// the cache (it blurs the picture first), and a bare Qt Widgets window of the same size (the
// yardstick), also once with one line of Chinese text. Needs an X server in DISPLAY
// (scripts/bench-startup.sh starts a private Xvfb); skipped without one.
#include <benchmark/benchmark.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "BenchGame.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
using tavrin::bench::kVersion;
using tavrin::bench::PreparedGame;

PreparedGame& Game() {
    static PreparedGame game;
    return game;
}

// The launcher's environment for the window: the change log's opener does nothing, and no
// secret service answers (as on a machine without one), so nothing else starts.
std::vector<std::string> WindowEnvironment() {
    const std::string bin = Game().Root() + "/bench-bin";
    std::filesystem::create_directories(bin);
    std::ofstream(bin + "/xdg-open") << "#!/bin/sh\nexit 0\n";
    std::filesystem::permissions(bin + "/xdg-open", std::filesystem::perms::owner_all);
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry = *e;
        if (entry.rfind("PATH=", 0) == 0) {
            env.push_back("PATH=" + bin + ":" + entry.substr(5));
        } else if (entry.rfind("DBUS_SESSION_BUS_ADDRESS=", 0) != 0 &&
                   entry.rfind("QT_QPA_PLATFORM=", 0) != 0) {
            env.push_back(entry);
        }
    }
    env.push_back("DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent/tavrin-bench-bus");
    return env;
}

pid_t Spawn(std::vector<std::string> argv, const std::vector<std::string>& env) {
    std::vector<char*> args;
    for (std::string& arg : argv) {
        args.push_back(arg.data());
    }
    args.push_back(nullptr);
    std::vector<std::string> envCopy = env;
    std::vector<char*> envp;
    for (std::string& entry : envCopy) {
        envp.push_back(entry.data());
    }
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int failed = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return failed == 0 ? pid : -1;
}

enum class Whole { BinTrue, Help, PrintCommand };

void BM_WholeProcess(benchmark::State& state, Whole what) {
    std::vector<std::string> argv;
    switch (what) {
        case Whole::BinTrue:
            argv = {"/bin/true"};
            break;
        case Whole::Help:
            argv = {Game().Program(), "--help"};
            break;
        case Whole::PrintCommand:
            argv = {Game().Program(), "--print-command", kVersion};
            break;
    }
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
        env.emplace_back(*e);
    }
    for (auto _ : state) {
        const pid_t pid = Spawn(argv, env);
        int status = 0;
        if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) ||
            WEXITSTATUS(status) != 0) {
            state.SkipWithError("the program failed");
            break;
        }
    }
}
BENCHMARK_CAPTURE(BM_WholeProcess, bin_true, Whole::BinTrue)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(201)
    ->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(BM_WholeProcess, help, Whole::Help)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(201)
    ->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(BM_WholeProcess, print_command_forge_1_20_1, Whole::PrintCommand)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(201)
    ->ReportAggregatesOnly(true);

// True when a viewable top-level window of process `pid` is on the display.
bool ProcessWindowMapped(Display* display, pid_t pid) {
    const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", True);
    if (pidAtom == None) {
        return false;
    }
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) == 0) {
        return false;
    }
    bool found = false;
    for (unsigned int i = 0; i < count && !found; ++i) {
        XWindowAttributes attributes;
        if (XGetWindowAttributes(display, children[i], &attributes) == 0 ||
            attributes.map_state != IsViewable) {
            continue;
        }
        Atom type = None;
        int format = 0;
        unsigned long items = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(display, children[i], pidAtom, 0, 1, False, XA_CARDINAL, &type,
                               &format, &items, &after, &data) == Success &&
            data != nullptr) {
            found = items == 1 && format == 32 &&
                    static_cast<pid_t>(*reinterpret_cast<unsigned long*>(data)) == pid;
        }
        if (data != nullptr) {
            XFree(data);
        }
    }
    if (children != nullptr) {
        XFree(children);
    }
    return found;
}

double ResidentMiB(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) {
            std::istringstream fields(line.substr(6));
            double kib = 0;
            fields >> kib;
            return kib / 1024.0;
        }
    }
    return 0;
}

enum class WindowProgram { Launcher, LauncherWithoutCache, BareWindow, BareWindowWithText };

void BM_WindowMapped(benchmark::State& state, WindowProgram what) {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        state.SkipWithError("no X server in DISPLAY");
        return;
    }
    const std::vector<std::string> env = WindowEnvironment();
    const bool bare =
        what == WindowProgram::BareWindow || what == WindowProgram::BareWindowWithText;
    std::vector<std::string> argv{bare ? std::string(TAVRIN_BARE_WINDOW) : Game().Program()};
    if (what == WindowProgram::BareWindowWithText) {
        argv.emplace_back("--chinese-text");
    }
    const std::string cache = Game().Root() + "/TavrinLauncherBackground.cache";
    double rss = 0;
    for (auto _ : state) {
        if (what == WindowProgram::LauncherWithoutCache) {
            std::filesystem::remove(cache);
        }
        const Clock::time_point start = Clock::now();
        const pid_t pid = Spawn(argv, env);
        if (pid < 0) {
            state.SkipWithError("cannot start the program");
            break;
        }
        bool mapped = false;
        while (!mapped && Clock::now() - start < std::chrono::seconds(10)) {
            mapped = ProcessWindowMapped(display, pid);
            if (!mapped) {
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        }
        const Clock::time_point shown = Clock::now();
        std::this_thread::sleep_until(start + std::chrono::seconds(2));
        rss = ResidentMiB(pid);
        kill(pid, SIGTERM);
        int status = 0;
        waitpid(pid, &status, 0);
        if (!mapped) {
            state.SkipWithError("no window within 10 s");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(shown - start).count());
        state.counters["rss_MiB"] = rss;
    }
    XCloseDisplay(display);
}
BENCHMARK_CAPTURE(BM_WindowMapped, launcher, WindowProgram::Launcher)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(11)
    ->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(BM_WindowMapped, launcher_without_cache, WindowProgram::LauncherWithoutCache)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(11)
    ->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(BM_WindowMapped, bare_qt_window, WindowProgram::BareWindow)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(11)
    ->ReportAggregatesOnly(true);
// Not the yardstick, a second reference: the bare window with one line of Chinese text.
BENCHMARK_CAPTURE(BM_WindowMapped, bare_qt_window_with_chinese_text,
                  WindowProgram::BareWindowWithText)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(11)
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
