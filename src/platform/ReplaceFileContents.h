#pragma once

#include "common/Result.h"

#include <string>
#include <string_view>

namespace tavrin {

// Replaces the file at `path` with `contents` so that a reader or a process killed midway
// sees either the old file or the new one, never a mix: the bytes go to a fresh temporary
// file in the same directory, are flushed to disk, and the temporary file is renamed over
// `path`. An existing file's permission bits are kept. On failure the temporary file is
// removed and the old file is untouched.
//
// Knows the operating system: the Linux version lives in linux/.
Result<void> ReplaceFileContents(const std::string& path, std::string_view contents);

}  // namespace tavrin
