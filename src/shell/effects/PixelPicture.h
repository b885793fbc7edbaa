#pragma once

#include <cstdint>
#include <vector>

namespace tavrin {

// A picture in memory: width x height pixels, top-down rows without gaps, 32 bits per pixel
// in the order B, G, R, A (0xAARRGGBB as a number): what GDI's 32-bit DIBs, QImage's RGB32 and
// ARGB32 formats and the blur take. No toolkit, so both front ends can share what works on it.
struct PixelPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;

    bool Empty() const { return width <= 0 || height <= 0; }
};

// The picture at width x height: each target pixel is the average of the source area it
// covers when shrinking, and bilinear between source pixels when growing. Empty for an empty
// picture or size.
PixelPicture ScalePicture(const PixelPicture& source, int width, int height);

// The part of `source` at x, y of width x height (clipped to the picture).
PixelPicture CropPicture(const PixelPicture& source, int x, int y, int width, int height);

}  // namespace tavrin
