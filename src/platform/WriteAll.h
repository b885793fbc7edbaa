#pragma once

#include <cstddef>

namespace tavrin {

// Writes all `size` bytes at `data` to the descriptor, writing again after a short write or
// an interrupted call. Returns false on the first failing write and leaves its errno for the
// caller's message; how much was written by then is unknown.
bool WriteAll(int fd, const char* data, std::size_t size);

}  // namespace tavrin
