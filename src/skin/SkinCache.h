#pragma once

#include <string>

#include "common/Result.h"

namespace tavrin {

// Side of the head picture in the main window.
inline constexpr int kAvatarSize = 112;

// gameDirectory + "/assets/" + playerName + ".jpg", where the last skin of that player is
// kept (PNG bytes despite the name). The name comes from the service and becomes a file
// name, so a name that could leave the assets folder or is no plain file name is refused
// with an error: path separators, "..", NUL and other control characters, the
// characters : * ? " < > |, bytes that are not UTF-8, reserved device names (CON, NUL,
// COM1 ...) and names too long for a file name. Letters, digits, underscores, Chinese and
// the empty name (".jpg") are kept as they are.
Result<std::string> SkinCacheFile(const std::string& gameDirectory, const std::string& playerName);

}  // namespace tavrin
