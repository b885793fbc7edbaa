/*
 * Thin wrappers that write raw bytes or printf-style text to the C stdout and stderr streams, plus
 * an explicit flush of stdout; write errors are not reported.
 */
#include "platform/StandardOutput.h"

#include <cstdarg>
#include <cstdio>

namespace tavrin {

void WriteOutput(std::string_view text) {
    // The size is passed, so text with embedded NULs or no terminator is written whole.
    std::fwrite(text.data(), 1, text.size(), stdout);
}

void WriteError(std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stderr);
}

void PrintOutput(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    std::vfprintf(stdout, format, arguments);
    va_end(arguments);
}

void PrintError(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    std::vfprintf(stderr, format, arguments);
    va_end(arguments);
}

void FlushOutput() {
    std::fflush(stdout);
}

}  // namespace tavrin
