/*
 * Computes, in whole pixels, how a picture is scaled to cover a window and where the window's part
 * is cut. BlurSize and BlurRadiusAt decide the smaller size to blur at and the radius scaled to
 * it. CoveringSize and CutOrigin then say the final size and offset, and CoverAndCut applies them
 * with ScalePicture and CropPicture.
 */
#include "shell/effects/CoverPicture.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace tavrin {
namespace {

constexpr double kDecodeMargin = 2.0;

}  // namespace

PictureSize CoveringSize(PictureSize picture, PictureSize window) {
    // Example: a 2048 x 1354 picture on a 1000 x 600 window gives 907 by height, too narrow, so
    // the width fits and the cover is 1000 x 661.
    const std::int64_t byHeight =
        static_cast<std::int64_t>(window.height) * picture.width / picture.height;
    if (byHeight >= window.width) {
        return {static_cast<int>(byHeight), window.height};
    }
    return {window.width, static_cast<int>(static_cast<std::int64_t>(window.width) *
                                           picture.height / picture.width)};
}

PictureSize BlurSize(PictureSize full, PictureSize window) {
    const PictureSize cover = CoveringSize(full, window);
    // For the example above, 2 * 1000 / 2048 gives 0.977, so the picture is blurred at 2000 x
    // 1322.
    const double factor =
        std::min(1.0, kDecodeMargin * static_cast<double>(cover.width) / full.width);
    if (factor >= 1.0) {
        return full;
    }
    return {std::max(1, static_cast<int>(std::lround(full.width * factor))),
            std::max(1, static_cast<int>(std::lround(full.height * factor)))};
}

int BlurRadiusAt(int radius, int width, int fullWidth) {
    if (radius <= 0) {
        return 0;
    }
    const double scale = fullWidth > 0 ? static_cast<double>(width) / fullWidth : 1.0;
    // Example: radius 150 on 2000 of 2048 pixels gives 146.
    return std::max(1, static_cast<int>(std::lround(radius * scale)));
}

PicturePoint CutOrigin(PictureSize cover, PictureSize window) {
    // For the example, the origin is (0, 30): the 61 extra rows are split 30 above and 31 below.
    return {(cover.width - window.width) / 2, (cover.height - window.height) / 2};
}

PixelPicture CoverAndCut(const PixelPicture& picture, PictureSize cover, PictureSize window) {
    if (picture.Empty() || window.width <= 0 || window.height <= 0) {
        return {};
    }
    const PixelPicture scaled = ScalePicture(picture, cover.width, cover.height);
    const PicturePoint origin = CutOrigin(cover, window);
    return CropPicture(scaled, origin.x, origin.y, window.width, window.height);
}

}  // namespace tavrin
