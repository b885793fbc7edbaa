// Starts the launcher as a double-click does (no arguments, its own folder as the working
// folder) and drives its main window from outside, as a player would, through the controls'
// own messages: types an account, presses "启动游戏" and waits for the fake game to have
// started, then presses "设置" and checks that the settings window opened over the mask, then
// closes both windows. Writes "ok" or what went wrong to RESULT (the Wine desktop's exit
// status is not this program's).
//   tavrin-double-click-driver.exe PROGRAM.exe GAME_ARGV_FILE RESULT

#include <windows.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "winshell/ControlLayout.h"

namespace {

using namespace tavrin::winshell;

bool WaitFor(const std::function<bool()>& done, int seconds) {
    const ULONGLONG deadline = GetTickCount64() + static_cast<ULONGLONG>(seconds) * 1000;
    while (!done()) {
        if (GetTickCount64() > deadline) {
            return false;
        }
        Sleep(50);
    }
    return true;
}

HWND FrameTitled(const wchar_t* caption) {
    HWND window = FindWindowW(L"TavrinLauncherFrame", caption);
    return window != nullptr && IsWindowVisible(window) ? window : nullptr;
}

int VisibleMasks(HWND main) {
    int masks = 0;
    for (HWND child = GetWindow(main, GW_CHILD); child != nullptr;
         child = GetWindow(child, GW_HWNDNEXT)) {
        wchar_t type[64] = {};
        GetClassNameW(child, type, 64);
        masks += lstrcmpW(type, L"TavrinWindowMask") == 0 && IsWindowVisible(child) ? 1 : 0;
    }
    return masks;
}

void Press(HWND window, int id) {
    PostMessageW(window, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(window, id)));
}

std::string Drive(const std::wstring& program, const std::filesystem::path& argvFile) {
    std::wstring command = L"\"" + program + L"\"";
    const std::wstring folder = std::filesystem::path(program).parent_path().wstring();
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        folder.c_str(), &startup, &process)) {
        return "the program did not start";
    }
    CloseHandle(process.hThread);
    std::string outcome = [&]() -> std::string {
        const std::wstring mainCaption = L"Tavrin Launcher 1.9.1";
        HWND main = nullptr;
        if (!WaitFor([&] { return (main = FrameTitled(mainCaption.c_str())) != nullptr; }, 60)) {
            return "no main window";
        }
        // The versions are there once the start-up work is done.
        if (!WaitFor([&] { return SendDlgItemMessageW(main, kVersionsId, CB_GETCOUNT, 0, 0) > 0; },
                     30)) {
            return "the main window lists no versions";
        }
        SendMessageW(GetDlgItem(main, kEMailId), WM_SETTEXT, 0,
                     reinterpret_cast<LPARAM>(L"profile@example.com"));
        SendMessageW(GetDlgItem(main, kPasswordId), WM_SETTEXT, 0,
                     reinterpret_cast<LPARAM>(L"secret"));
        Press(main, kLaunchButtonId);
        if (!WaitFor([&] { return std::filesystem::exists(argvFile); }, 90)) {
            return "the launch from the window started no game";
        }
        // Back to the caption once the launch is over.
        if (!WaitFor([&] { return FrameTitled(mainCaption.c_str()) == main; }, 30)) {
            return "the main window went away";
        }
        Press(main, kSettingsButtonId);
        HWND settings = nullptr;
        if (!WaitFor([&] { return (settings = FrameTitled(L"Tavrin Launcher 1.9.1 - 设置")); },
                     30)) {
            return "no settings window";
        }
        if (GetWindow(settings, GW_OWNER) != main) {
            return "the settings window is not over the main window";
        }
        if (VisibleMasks(main) != 1) {
            return "not one mask over the main window while the settings are open";
        }
        if (IsWindowEnabled(main)) {
            return "the main window takes input while the settings are open";
        }
        Press(settings, kSaveButtonId);
        if (!WaitFor([&] { return VisibleMasks(main) == 0 && IsWindowEnabled(main); }, 30)) {
            return "the mask stayed after the settings closed";
        }
        Press(main, kMainCloseId);
        if (WaitForSingleObject(process.hProcess, 30000) != WAIT_OBJECT_0) {
            return "the program did not end after its close button";
        }
        return "ok";
    }();
    if (WaitForSingleObject(process.hProcess, 0) != WAIT_OBJECT_0) {
        TerminateProcess(process.hProcess, 1);
    }
    CloseHandle(process.hProcess);
    return outcome;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 4) {
        return 2;
    }
    const std::string outcome = Drive(argv[1], std::filesystem::path(argv[2]));
    std::ofstream(std::filesystem::path(argv[3]), std::ios::binary) << outcome << "\n";
    return outcome == "ok" ? 0 : 1;
}
