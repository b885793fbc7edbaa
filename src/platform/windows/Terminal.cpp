#include "platform/Terminal.h"

#include <windows.h>

namespace tavrin {

bool StandardOutputIsTerminal() {
    // A console answers GetConsoleMode; a file, a pipe or the NUL device does not.
    HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    DWORD mode = 0;
    return output != nullptr && output != INVALID_HANDLE_VALUE &&
           GetFileType(output) == FILE_TYPE_CHAR && GetConsoleMode(output, &mode) != 0;
}

}  // namespace tavrin
