/*
 * Writes a whole buffer to a descriptor, repeating after short writes and interrupted calls; a
 * size of zero returns true at once.
 */
#include "platform/WriteAll.h"

#include <unistd.h>

#include <cerrno>

namespace tavrin {

bool WriteAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        ssize_t written = ::write(fd, data, size);
        // Any error other than EINTR returns false, leaving errno for the caller to report.
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

}  // namespace tavrin
