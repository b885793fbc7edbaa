#pragma once

#include <cstdint>
#include <vector>

namespace tavrin {

// A picture as 32-bit pixels 0xAARRGGBB (straight, not premultiplied, alpha), rows top-down
// without gaps: what each front end's picture code decodes a skin into.
struct ArgbPixels {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
};

// The player's head, size x size, drawn from the skin's pixels as DrawHeadAvatar
// (skin/HeadAvatar.h) describes it: the face block-scaled into the inner square, the hat over
// the whole square blended by its alpha, opaque black shown as (1, 1, 1), everything else
// transparent. An empty skin gives a transparent head; size <= 0 an empty picture. No toolkit,
// so both front ends draw the same head.
ArgbPixels DrawHeadPixels(const ArgbPixels& skin, int size);

}  // namespace tavrin
