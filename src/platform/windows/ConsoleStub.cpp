// tavrin-launcher.com: the console face of tavrin-launcher.exe. The exe is a window program
// (a double click opens no console); cmd.exe and PowerShell take "tavrin-launcher" to mean
// this .com, a console program, so a command typed there runs in that console: the stub starts
// the exe beside it with the same command line and standard handles, waits for it, and hands
// its exit status back to the console.
#include <windows.h>

#include <string>

namespace {

HANDLE g_child = nullptr;
UINT g_outputCodePage = 0;  // the console's own, given back when the command ends

// Ctrl+C and Ctrl+Break reach the console's programs, and the exe is not one: it ends with the
// stub, as a console command would (status 130, as a shell reports an interrupted command).
BOOL WINAPI OnConsoleControl(DWORD event) {
    if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT || event == CTRL_CLOSE_EVENT) {
        if (g_child != nullptr) {
            TerminateProcess(g_child, 130);
        }
        return TRUE;
    }
    return FALSE;
}

void RestoreCodePage() {
    if (g_outputCodePage != 0) {
        SetConsoleOutputCP(g_outputCodePage);
    }
}

std::wstring ProgramBeside() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) {
            return {};
        }
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        path.resize(path.size() * 2);
    }
    std::size_t dot = path.find_last_of(L'.');
    std::size_t separator = path.find_last_of(L"\\/");
    if (dot == std::wstring::npos || (separator != std::wstring::npos && dot < separator)) {
        return path + L".exe";
    }
    return path.substr(0, dot) + L".exe";
}

void WriteError(const wchar_t* text) {
    HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
    DWORD mode = 0;
    DWORD written = 0;
    if (GetConsoleMode(error, &mode)) {
        WriteConsoleW(error, text, static_cast<DWORD>(lstrlenW(text)), &written, nullptr);
    }
}

}  // namespace

int wmain() {
    std::wstring program = ProgramBeside();
    // The command line goes on as typed: the exe reads its arguments from it the same way.
    std::wstring commandLine = GetCommandLineW();

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION info{};
    SetConsoleCtrlHandler(OnConsoleControl, TRUE);
    // The exe writes UTF-8, and it is a window program, attached to no console, so it cannot
    // set the console's code page itself: the console shows UTF-8 while the command runs.
    const UINT consoleCodePage = GetConsoleOutputCP();
    if (consoleCodePage != 0 && consoleCodePage != CP_UTF8 && SetConsoleOutputCP(CP_UTF8)) {
        g_outputCodePage = consoleCodePage;
    }
    if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                        nullptr, &startup, &info)) {
        RestoreCodePage();
        WriteError(
            L"tavrin-launcher: 无法启动 tavrin-launcher.exe，它应与本程序位于同一文件夹。\r\n");
        return 127;
    }
    CloseHandle(info.hThread);
    g_child = info.hProcess;
    WaitForSingleObject(info.hProcess, INFINITE);
    DWORD status = 1;
    GetExitCodeProcess(info.hProcess, &status);
    RestoreCodePage();
    return static_cast<int>(status);
}
