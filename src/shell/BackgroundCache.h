#pragma once

#include <QImage>
#include <QSize>

#include <string>

#include "common/Result.h"

namespace tavrin {

// The blurred background at the window's size, kept beside the settings file as
// TavrinLauncherBackground.cache, so that a later start reads one small file instead of
// decoding and blurring the picture again. The file holds a key (the source picture's path,
// size and modification time, or the built-in picture's own bytes; the blur radius; the
// window's size) and the picture as PNG. A key that no longer matches, or a broken file,
// counts as no cache; the launcher then blurs again and replaces the file.

// The cache file that belongs to the settings file at `settingsFilePath` (same folder);
// empty when that is empty.
std::string BackgroundCachePath(const std::string& settingsFilePath);

// The key of the background made from `backgroundImage` (the BackgroundImage setting; empty
// for the built-in picture) at `window` size and `radius`. Empty when the picture cannot be
// read (nothing is cached then).
std::string BackgroundCacheKey(const std::string& backgroundImage, QSize window, int radius);

// The cached picture when `cachePath` holds one for `key` at `window` size; a null image
// otherwise (no file, another key, a broken file).
QImage ReadBackgroundCache(const std::string& cachePath, const std::string& key, QSize window);

// Replaces the cache file with `picture` under `key` (whole or not at all).
Result<void> WriteBackgroundCache(const std::string& cachePath, const std::string& key,
                                  const QImage& picture);

}  // namespace tavrin
