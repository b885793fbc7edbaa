// A stand-in for javaw.exe in the Windows tests: prints its arguments as one JSON array of
// strings (UTF-8), then a line of Chinese in code page 936 as Java writes to a pipe, and exits
// with the status its first argument "--exit=N" gives (0 otherwise).
//  - With TAVRIN_FAKE_GAME_ARGV set in its environment it also writes that JSON array to the
//    file it names: what the game received, before the launcher masks secrets in its output.
//  - "--window=TITLE": after the arguments it opens a visible top-level window with that
//    title, as a game does, and keeps it until the file that "--until=FILE" names exists (a
//    three minutes at most); then it prints "title: " and the window's title at that moment, and
//    goes on with the Chinese line.
//  - "--lines=N": after the arguments it prints N lines at once, "line 1" to "line N".
//  - "--chatter": after the arguments it keeps running and printing, as a game does, until the
//    file that "--until=FILE" names exists (three minutes at most), a piece at a time: an ASCII
//    line, a line in code page 936, a UTF-8 line, a line ended by CR LF, a line of 6000
//    characters, and a line written in two pieces ("chatter: in two pieces"). It prints
//    "chatter N" every half second meanwhile (N from 1), then goes on with the Chinese line
//    once the file is there, and ends after writing "(end of chatter)" with no line end.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>

namespace {

std::string Utf8(const wchar_t* text) {
    int needed = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(needed > 0 ? needed - 1 : 0), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), needed, nullptr, nullptr);
    return out;
}

std::string JsonString(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
            out += escaped;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

template <typename Function>
Function Bind(HMODULE library, const char* name) {
    return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(library, name)));
}

// Shows a window titled `title` until `untilFile` exists; its title at that moment. user32 is
// loaded only here: a program that loads it makes Wine start its desktop, and one started
// without a display (the tests that open no window) would spoil it for the tests that do.
std::string ShowWindowUntil(const wchar_t* title, const wchar_t* untilFile) {
    HMODULE user32 = LoadLibraryW(L"user32.dll");
    if (user32 == nullptr) {
        return "(no user32)";
    }
    const auto registerClass = Bind<decltype(&RegisterClassW)>(user32, "RegisterClassW");
    const auto createWindow = Bind<decltype(&CreateWindowExW)>(user32, "CreateWindowExW");
    const auto showWindow = Bind<decltype(&ShowWindow)>(user32, "ShowWindow");
    const auto waitForMessages =
        Bind<decltype(&MsgWaitForMultipleObjects)>(user32, "MsgWaitForMultipleObjects");
    const auto peekMessage = Bind<decltype(&PeekMessageW)>(user32, "PeekMessageW");
    const auto dispatchMessage = Bind<decltype(&DispatchMessageW)>(user32, "DispatchMessageW");
    const auto getWindowText = Bind<decltype(&GetWindowTextW)>(user32, "GetWindowTextW");
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = Bind<WNDPROC>(user32, "DefWindowProcW");
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"TavrinFakeGameWindow";
    registerClass(&windowClass);
    HWND window =
        createWindow(0, windowClass.lpszClassName, title, WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                     CW_USEDEFAULT, 320, 240, nullptr, nullptr, windowClass.hInstance, nullptr);
    if (window == nullptr) {
        return "(no window)";
    }
    showWindow(window, SW_SHOW);
    // Messages are handled while waiting, so the window answers like a live game's.
    const ULONGLONG deadline = GetTickCount64() + 180000;
    while (GetFileAttributesW(untilFile) == INVALID_FILE_ATTRIBUTES &&
           GetTickCount64() < deadline) {
        waitForMessages(0, nullptr, FALSE, 50, QS_ALLINPUT);
        MSG message;
        while (peekMessage(&message, nullptr, 0, 0, PM_REMOVE)) {
            dispatchMessage(&message);
        }
    }
    wchar_t text[512] = {};
    getWindowText(window, text, 512);
    // (The window goes with the process: under Wine without a window manager, destroying it
    // first waits seconds for the X server's confirmation.)
    return Utf8(text);
}

// Writes `bytes` now, as a game's line-flushed output arrives.
void Say(const std::string& bytes) {
    std::fwrite(bytes.data(), 1, bytes.size(), stdout);
    std::fflush(stdout);
}

// The chatter of "--chatter" until `untilFile` exists.
void ChatterUntil(const wchar_t* untilFile) {
    std::string longLine = "long:";
    for (int i = 0; longLine.size() < 6000; ++i) {
        longLine += std::to_string(i % 10);
    }
    // Each piece on its own, a moment apart, so they reach the launcher in separate reads.
    const std::string pieces[] = {
        "chatter: ascii\n",
        "chatter: \xd5\xfd\xd4\xda\xd4\xcb\xd0\xd0\n",  // "正在运行" in code page 936
        "chatter: \xe6\x97\xa5\xe5\xbf\x97 utf-8\n",    // "日志 utf-8" in UTF-8
        "chatter: crlf\r\n",
        longLine + "\n",
        "chatter: in two",
        " pieces\n",
    };
    for (const std::string& piece : pieces) {
        Say(piece);
        Sleep(100);
    }
    const ULONGLONG deadline = GetTickCount64() + 180000;
    for (int tick = 1;
         GetFileAttributesW(untilFile) == INVALID_FILE_ATTRIBUTES && GetTickCount64() < deadline;
         ++tick) {
        Say("chatter " + std::to_string(tick) + "\n");
        Sleep(500);
    }
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    // Bytes as they are, "\n" included (a text-mode stream would add CR).
    _setmode(_fileno(stdout), _O_BINARY);
    std::string json = "[";
    int status = 0;
    const wchar_t* windowTitle = nullptr;
    bool chatter = false;
    int lines = 0;
    const wchar_t* untilFile = L"";
    for (int i = 0; i < argc; ++i) {
        json += (i > 0 ? "," : "") + JsonString(Utf8(argv[i]));
        if (std::wcsncmp(argv[i], L"--exit=", 7) == 0) {
            status = _wtoi(argv[i] + 7);
        } else if (std::wcsncmp(argv[i], L"--window=", 9) == 0) {
            windowTitle = argv[i] + 9;
        } else if (std::wcsncmp(argv[i], L"--lines=", 8) == 0) {
            lines = _wtoi(argv[i] + 8);
        } else if (std::wcscmp(argv[i], L"--chatter") == 0) {
            chatter = true;
        } else if (std::wcsncmp(argv[i], L"--until=", 8) == 0) {
            untilFile = argv[i] + 8;
        }
    }
    json += "]\n";
    if (const wchar_t* argvFile = _wgetenv(L"TAVRIN_FAKE_GAME_ARGV")) {
        if (FILE* file = _wfopen(argvFile, L"wb")) {
            std::fwrite(json.data(), 1, json.size(), file);
            std::fclose(file);
        }
    }
    std::fwrite(json.data(), 1, json.size(), stdout);
    std::fflush(stdout);
    if (windowTitle != nullptr) {
        const std::string line = "title: " + ShowWindowUntil(windowTitle, untilFile) + "\n";
        std::fwrite(line.data(), 1, line.size(), stdout);
    }
    std::string many;
    for (int line = 1; line <= lines; ++line) {
        many += "line " + std::to_string(line) + "\n";
    }
    Say(many);
    if (chatter) {
        ChatterUntil(untilFile);
    }
    // "游戏开始" in code page 936.
    const char gbk[] = "\xd3\xce\xcf\xb7\xbf\xaa\xca\xbc\n";
    std::fwrite(gbk, 1, sizeof gbk - 1, stdout);
    if (chatter) {
        std::fputs("(end of chatter)", stdout);
    }
    std::fflush(stdout);
    return status;
}
