/*
 * Tells whether standard output or standard error is attached to a terminal, as isatty reports it.
 */
#include "platform/Terminal.h"

#include <unistd.h>

namespace tavrin {

bool StandardOutputIsTerminal() {
    return ::isatty(STDOUT_FILENO) == 1;
}

bool StandardErrorIsTerminal() {
    return ::isatty(STDERR_FILENO) == 1;
}

}  // namespace tavrin
