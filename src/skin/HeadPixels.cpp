#include "skin/HeadPixels.h"

namespace tavrin {
namespace {

struct SkinRect {
    int x;
    int y;
    int width;
    int height;
};

// The skin pixel at (x, y), transparent outside the skin; opaque black stays visible as
// (1, 1, 1): without the key it could pass for background.
uint32_t SkinPixel(const ArgbPixels& skin, int x, int y) {
    if (x < 0 || y < 0 || x >= skin.width || y >= skin.height) {
        return 0;
    }
    const uint32_t pixel = skin.pixels[static_cast<std::size_t>(y) * skin.width + x];
    return pixel == 0xFF000000u ? 0xFF010101u : pixel;
}

// Source over destination, both straight alpha.
uint32_t BlendOver(uint32_t source, uint32_t destination) {
    const uint32_t sourceAlpha = source >> 24;
    if (sourceAlpha == 255) {
        return source;
    }
    if (sourceAlpha == 0) {
        return destination;
    }
    const uint32_t destinationAlpha = destination >> 24;
    // Premultiplied values scaled by 255: colour * alpha.
    const uint32_t keep = destinationAlpha * (255 - sourceAlpha);  // destination's share * 255
    const uint32_t outAlpha255 = sourceAlpha * 255 + keep;         // out alpha * 255
    uint32_t result = ((outAlpha255 + 127) / 255) << 24;
    for (int shift = 0; shift <= 16; shift += 8) {
        const uint32_t s = (source >> shift) & 0xFF;
        const uint32_t d = (destination >> shift) & 0xFF;
        const uint32_t numerator = s * sourceAlpha * 255 + d * keep;
        result |= ((numerator + outAlpha255 / 2) / outAlpha255) << shift;
    }
    return result;
}

// Draws `rect` of the skin onto the square area (left, top, side) of the avatar by
// nearest-neighbour blocks: destination offset d maps to source offset floor(d * w / side).
void DrawLayer(ArgbPixels& avatar, const ArgbPixels& skin, SkinRect rect, int left, int top,
               int side) {
    if (rect.width <= 0 || rect.height <= 0 || side <= 0) {
        return;
    }
    for (int dy = 0; dy < side; ++dy) {
        uint32_t* line = avatar.pixels.data() + static_cast<std::size_t>(top + dy) * avatar.width;
        const int sy = rect.y + static_cast<int>(static_cast<long long>(dy) * rect.height / side);
        for (int dx = 0; dx < side; ++dx) {
            const int sx =
                rect.x + static_cast<int>(static_cast<long long>(dx) * rect.width / side);
            line[left + dx] = BlendOver(SkinPixel(skin, sx, sy), line[left + dx]);
        }
    }
}

// A rectangle given in the 64-pixel-wide layout, scaled to a skin `width` pixels wide.
SkinRect ScaledRect(int x, int y, int side, int width) {
    const auto scale = [width](int v) {
        return static_cast<int>(static_cast<long long>(v) * width / 64);
    };
    return SkinRect{scale(x), scale(y), scale(x + side) - scale(x), scale(y + side) - scale(y)};
}

}  // namespace

ArgbPixels DrawHeadPixels(const ArgbPixels& skin, int size) {
    ArgbPixels avatar;
    if (size <= 0) {
        return avatar;
    }
    avatar.width = size;
    avatar.height = size;
    avatar.pixels.assign(static_cast<std::size_t>(size) * size, 0);
    if (skin.width > 0 && skin.height > 0 &&
        skin.pixels.size() >= static_cast<std::size_t>(skin.width) * skin.height) {
        const int inset = static_cast<int>(size * 0.1);
        const int side = static_cast<int>(size * 0.8);
        DrawLayer(avatar, skin, ScaledRect(8, 8, 8, skin.width), inset, inset, side);
        DrawLayer(avatar, skin, ScaledRect(40, 8, 8, skin.width), 0, 0, size);
    }
    return avatar;
}

}  // namespace tavrin
