#pragma once

#include <string>
#include <string_view>

#include "winshell/Picture.h"

namespace tavrin::winshell {

// Pictures through the Windows Imaging Component, which Windows ships (windowscodecs.dll is
// loaded by the first call that needs it, not at start: the PNGs our own reader takes never
// load it). Any thread: each call sets up COM on its thread for itself.

// The picture in `bytes` (PNG, JPEG, BMP, GIF ...) as premultiplied 32-bit pixels (straight
// alpha with `premultiplied` false); empty when the bytes don't decode.
Picture DecodePicture(std::string_view bytes, bool premultiplied = true);

// The picture as PNG bytes, opaque (the alpha channel is not written), or with `straightAlpha`
// its pixels' straight alpha kept; empty on failure.
std::string EncodePng(const Picture& picture, bool straightAlpha = false);

}  // namespace tavrin::winshell
