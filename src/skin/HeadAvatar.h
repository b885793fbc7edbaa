#pragma once

#include <QImage>

#include <cstdint>
#include <string>
#include <string_view>

namespace tavrin {

// Picture work for the player's head. Bytes in, bytes out; no files, no windows, no
// state, so any thread may call these at the same time. Colours are 0xAARRGGBB
// (straight, not premultiplied, alpha).

// The image with every pixel whose colour equals fromColor set to toColor, as PNG.
// Empty bytes when the input does not decode.
std::string ReplaceExactColor(std::string_view imageBytes, uint32_t fromColor, uint32_t toColor);

// The width x height rectangle at (x, y) of the image, encoded in the image's own format
// (PNG for a PNG; PNG too when that format cannot be written). Parts of the rectangle
// outside the image are transparent. Empty bytes when the input does not decode or the
// rectangle is empty.
std::string CropImage(std::string_view imageBytes, int x, int y, int width, int height);

// The player's head as a size x size PNG with alpha, drawn from an encoded skin:
// - the face (skin rectangle 8, 8, 8, 8) fills the square from (f, f) with side g, where
//   f = trunc(size * 0.1) and g = trunc(size * 0.8) (11 and 89 for 112), scaled by
//   whole-pixel blocks: destination column dx shows source column
//   8 + floor((dx - f) * 8 / g), the same for rows;
// - the hat (skin rectangle 40, 8, 8, 8) covers the whole square the same way, blended
//   over the face by its alpha;
// - opaque black skin pixels show as (1, 1, 1), and everything neither layer covered is
//   fully transparent.
// A skin wider or narrower than 64 pixels (high-resolution skins) has both rectangles
// scaled by width / 64, so the avatar shows its face too. Empty or undecodable input
// gives a fully transparent picture; size <= 0 gives empty bytes.
std::string DrawHeadAvatar(std::string_view skinBytes, int size);

// The same head as a picture (32-bit ARGB, straight alpha), for a window that shows it at once:
// DrawHeadAvatar is this picture encoded as PNG. Null when size <= 0.
QImage DrawHeadAvatarImage(std::string_view skinBytes, int size);

}  // namespace tavrin
