#include "platform/ProgramEntry.h"

#include "platform/windows/WideText.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

UINT g_consoleCodePage = 0;

void RestoreConsoleCodePage() {
    if (g_consoleCodePage != 0) {
        SetConsoleOutputCP(g_consoleCodePage);
    }
}

// The launcher writes UTF-8. A console shows it as such while the program runs (its own
// code page comes back at the end); redirected output stays UTF-8 bytes, for scripts.
void PrepareConsole() {
    DWORD mode = 0;
    HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    if (output == nullptr || output == INVALID_HANDLE_VALUE || !GetConsoleMode(output, &mode)) {
        return;
    }
    UINT current = GetConsoleOutputCP();
    if (current != CP_UTF8 && SetConsoleOutputCP(CP_UTF8)) {
        g_consoleCodePage = current;
        std::atexit(RestoreConsoleCodePage);
    }
}

// Output into a pipe or a file is written in blocks, as on Linux. The C runtime would write it
// unbuffered, one system call per character (the formatted output writes characters one by
// one), which under Wine costs more than the whole command's work.
// (A console answers GetConsoleMode; a file, a pipe or the NUL device does not.)
void BufferRedirectedOutput() {
    DWORD mode = 0;
    HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    if (output != nullptr && output != INVALID_HANDLE_VALUE && !GetConsoleMode(output, &mode)) {
        std::setvbuf(stdout, nullptr, _IOFBF, 64 * 1024);
    }
}

}  // namespace

// -municode: the arguments arrive as UTF-16 from the C runtime, without shell32's
// CommandLineToArgvW (loading shell32 costs every start tens of milliseconds).
extern "C" int wmain(int argc, wchar_t** argv) {
    PrepareConsole();
    BufferRedirectedOutput();
    std::vector<std::string> arguments;
    arguments.reserve(static_cast<std::size_t>(argc));
    for (int i = 0; i < argc; ++i) {
        arguments.push_back(tavrin::windows::WideToUtf8(argv[i]));
    }
    std::vector<char*> pointers;
    for (std::string& argument : arguments) {
        pointers.push_back(argument.data());
    }
    pointers.push_back(nullptr);
    return tavrin::ProgramMain(argc, pointers.data());
}
