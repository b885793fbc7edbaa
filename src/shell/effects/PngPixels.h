#pragma once

#include <string>
#include <string_view>

#include "common/Result.h"
#include "shell/effects/PixelPicture.h"

namespace tavrin {

// The PNG pictures this program writes itself (the background cache, drawn heads) read
// without a system picture library: 8 bits per channel, RGB or RGBA, not interlaced. Anything
// else, and any broken file (bad signature, chunk checksum or compressed stream, truncated,
// more or less data than the header promises), is an error, so the caller can fall back to a
// full decoder or to the source picture; nothing is allocated for a header that promises
// more than kMaxPngPixels.
inline constexpr int kMaxPngSide = 16384;
inline constexpr long long kMaxPngPixels = 4096LL * 4096;

enum class PngAlpha {
    Straight,       // colours as the file holds them
    Premultiplied,  // colours multiplied by alpha, rounded to nearest (what GDI's blending takes)
};

Result<PixelPicture> ReadPngPixels(std::string_view bytes, PngAlpha alpha = PngAlpha::Straight);

// The picture as a PNG this reader takes back: 8-bit RGBA with the pixels' straight alpha, or
// with `withAlpha` false 8-bit RGB (the alpha dropped). Empty bytes for an empty picture or one
// beyond the reader's limits.
std::string WritePngPixels(const PixelPicture& picture, bool withAlpha);

}  // namespace tavrin
