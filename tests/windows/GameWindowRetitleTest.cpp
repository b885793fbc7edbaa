// The game window's title on Windows, under Wine with a real X server: the retitle loop of the
// launch road (EnumWindows over the game's process tree, SetWindowTextW) gives the window of
// the game it started the chosen title, keeps it there when the game puts its own title back,
// and leaves alone another program's window that carries the very same title.
#include "launch/Retitle.h"
#include "platform/Process.h"
#include "platform/ProgramDirectory.h"
#include "platform/windows/WideText.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <future>
#include <string>
#include <thread>

namespace tavrin {
namespace {

using namespace std::chrono_literals;

constexpr const wchar_t* kGameTitle = L"Minecraft* 1.20.1";
constexpr const char* kChosenTitle = "我的世界 · 玩家 一";

std::string ReadAll(Process& process) {
    std::string output;
    char buffer[4096];
    for (;;) {
        Result<std::size_t> got = process.ReadSome(buffer, sizeof buffer);
        if (!got || got.Value() == 0) {
            return output;
        }
        output.append(buffer, got.Value());
    }
}

// The visible top-level window of process `pid`, or none.
HWND WindowOf(int pid) {
    struct Search {
        DWORD pid;
        HWND found = nullptr;
    } search{static_cast<DWORD>(pid)};
    EnumWindows(
        [](HWND window, LPARAM parameter) -> BOOL {
            auto* search = reinterpret_cast<Search*>(parameter);
            DWORD owner = 0;
            GetWindowThreadProcessId(window, &owner);
            if (owner == search->pid && IsWindowVisible(window)) {
                search->found = window;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

std::wstring TitleOf(HWND window) {
    wchar_t text[512] = {};
    GetWindowTextW(window, text, 512);
    return text;
}

// Waits (a minute at most: Wine may be slow to start its desktop on a busy machine) until
// `done` holds.
template <typename Condition>
bool WaitFor(Condition done) {
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(20ms);
    }
    return true;
}

TEST(GameWindowRetitle, OnlyTheLaunchedGamesWindowTakesTheTitle) {
    wchar_t temp[MAX_PATH];
    ASSERT_GT(GetTempPathW(MAX_PATH, temp), 0u);
    const std::string until =
        windows::WideToUtf8(temp) + "tavrin-retitle-" + std::to_string(GetCurrentProcessId());
    DeleteFileW(windows::Utf8ToWide(until).c_str());
    const std::string fakeGame = ProgramDirectory() + "\\tavrin-fake-game.exe";
    const std::vector<std::string> argv = {fakeGame, "--window=" + windows::WideToUtf8(kGameTitle),
                                           "--until=" + until};
    // Wine's desktop first, once: programs that start together would each try to start it.
    ASSERT_NE(GetDesktopWindow(), nullptr);
    // Another program's window with the same title, no part of the game's process tree, and
    // then the game the launcher started.
    Result<Process> other = Process::Start(argv, {});
    ASSERT_TRUE(other) << other.GetError().Describe();
    HWND otherWindow = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (otherWindow = WindowOf(other.Value().Id())) != nullptr; }))
        << "the other program's window did not appear";
    Result<Process> game = Process::Start(argv, {});
    ASSERT_TRUE(game) << game.GetError().Describe();
    const int gamePid = game.Value().Id();
    HWND gameWindow = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (gameWindow = WindowOf(gamePid)) != nullptr; }))
        << "the game's window did not appear";
    // The other window lies above the game's, so a search that took the first window with the
    // title, or the first window of any program, would take it.
    SetWindowPos(otherWindow, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);

    RetitleOptions options;
    options.pause = 50ms;
    std::stop_source stop;
    options.stop = stop.get_token();
    std::future<RetitleEnd> retitle = std::async(
        std::launch::async, [&] { return RetitleGameWindow(kChosenTitle, gamePid, options); });
    const std::wstring chosen = windows::Utf8ToWide(kChosenTitle);
    EXPECT_TRUE(WaitFor([&] { return TitleOf(gameWindow) == chosen; }))
        << windows::WideToUtf8(TitleOf(gameWindow));
    // The game puts its own title back: the loop gives the chosen one again, and by then it has
    // passed over the other window more than once.
    SetWindowTextW(gameWindow, kGameTitle);
    EXPECT_TRUE(WaitFor([&] { return TitleOf(gameWindow) == chosen; }))
        << windows::WideToUtf8(TitleOf(gameWindow));
    EXPECT_EQ(windows::WideToUtf8(TitleOf(otherWindow)), windows::WideToUtf8(kGameTitle));

    // Both games end; each says which title its window had at the end, and the loop ends with
    // the game.
    HANDLE untilFile = CreateFileW(windows::Utf8ToWide(until).c_str(), GENERIC_WRITE, 0, nullptr,
                                   CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(untilFile, INVALID_HANDLE_VALUE);
    CloseHandle(untilFile);
    const std::string gameOutput = ReadAll(game.Value());
    const std::string otherOutput = ReadAll(other.Value());
    EXPECT_NE(gameOutput.find(std::string("\ntitle: ") + kChosenTitle + "\n"), std::string::npos)
        << gameOutput;
    EXPECT_NE(otherOutput.find("\ntitle: " + windows::WideToUtf8(kGameTitle) + "\n"),
              std::string::npos)
        << otherOutput;
    ASSERT_EQ(retitle.wait_for(60s), std::future_status::ready);
    EXPECT_EQ(retitle.get(), RetitleEnd::kGameEnded);
    stop.request_stop();
    DeleteFileW(windows::Utf8ToWide(until).c_str());
}

}  // namespace
}  // namespace tavrin
