#pragma once

#include <string>
#include <string_view>

#include "winshell/Picture.h"

namespace tavrin::winshell {

// The background of a window of width x height pixels made from the encoded picture `source`:
// the picture covers the window, proportions kept and the overflow cut evenly on both sides,
// blurred with Stack Blur at `radius` as measured on the picture at its own size. A picture
// larger than twice the covering size is first shrunk to that (the radius shrinks alike), as
// the other front end does, so both show the same background within a few levels per channel.
// Opaque; empty when the bytes don't decode. Any thread.
Picture BlurredWindowBackground(std::string_view source, int width, int height, int radius);

// The cache of that background beside the settings file (TavrinLauncherBackground.cache, the
// same layout on every system): a key of text lines, then the picture as PNG.
// The key for the built-in picture `builtIn` (when `backgroundImage` is empty) or the file
// `backgroundImage`; empty when the file cannot be read.
std::string BackgroundCacheKey(const std::string& backgroundImage, std::string_view builtIn,
                               int width, int height, int radius);
// The cached picture when the file at `cachePath` holds one for `key` at width x height.
Picture ReadBackgroundCache(const std::string& cachePath, const std::string& key, int width,
                            int height);
// Replaces the cache file (whole or not at all); false when nothing was written.
bool WriteBackgroundCache(const std::string& cachePath, const std::string& key,
                          const Picture& picture);

}  // namespace tavrin::winshell
