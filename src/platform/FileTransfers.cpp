/*
 * Reads a Retry-After header line as a whole number of seconds.
 */
#include "platform/FileTransfers.h"

#include "common/Text.h"

namespace tavrin::detail {

long RetryAfterSeconds(std::string_view headerLine) {
    if (!StartsWith(headerLine, "retry-after:", true)) {
        return -1;
    }
    // 12 is the length of "retry-after:", so the value starts right after the colon.
    std::string value = TrimBlanks(headerLine.substr(12));
    while (!value.empty() && (value.back() == '\r' || value.back() == '\n')) {
        value.pop_back();
    }
    value = TrimBlanks(value);
    // Nine digits at most keep the value below one billion, inside a long; "Retry-After: 1.5"
    // gives -1.
    if (value.empty() || value.size() > 9) {
        return -1;
    }
    long seconds = 0;
    for (char c : value) {
        if (c < '0' || c > '9') {
            return -1;
        }
        seconds = seconds * 10 + (c - '0');
    }
    return seconds;
}

}  // namespace tavrin::detail
