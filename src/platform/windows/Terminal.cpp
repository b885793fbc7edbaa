#include "platform/Terminal.h"

#include <windows.h>

namespace tavrin {

namespace {

// A console answers GetConsoleMode; a file, a pipe or the NUL device does not.
bool IsConsole(DWORD which) {
    HANDLE output = GetStdHandle(which);
    DWORD mode = 0;
    return output != nullptr && output != INVALID_HANDLE_VALUE &&
           GetFileType(output) == FILE_TYPE_CHAR && GetConsoleMode(output, &mode) != 0;
}

}  // namespace

bool StandardOutputIsTerminal() {
    return IsConsole(STD_OUTPUT_HANDLE);
}

bool StandardErrorIsTerminal() {
    return IsConsole(STD_ERROR_HANDLE);
}

}  // namespace tavrin
