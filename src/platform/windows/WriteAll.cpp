/*
 * Writes all of a buffer to a C runtime descriptor, retrying interrupted and partial writes.
 */
#include "platform/WriteAll.h"

#include <io.h>

#include <algorithm>
#include <cerrno>

namespace tavrin {

bool WriteAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        // Chunks of at most 2^30 bytes, so each count fits _write's int result.
        unsigned chunk = static_cast<unsigned>(std::min<std::size_t>(size, 1u << 30));
        int written = ::_write(fd, data, chunk);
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
