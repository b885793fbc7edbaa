#pragma once

#include "shell/effects/PixelPicture.h"

namespace tavrin {

// How a picture becomes a window's background, the same in every front end: the picture covers
// the window, proportions kept, and the overflow is cut evenly on both sides. Each front end
// scales the pixels with its own toolkit's smooth scaling; these say which sizes and where.

struct PictureSize {
    int width = 0;
    int height = 0;

    bool operator==(const PictureSize&) const = default;
};

struct PicturePoint {
    int x = 0;
    int y = 0;
};

// The smallest size of `picture`'s proportions that covers `window`, in whole pixels (the
// side that fits exactly is kept, the other rounded down). Both sizes must not be empty.
PictureSize CoveringSize(PictureSize picture, PictureSize window);

// The size a picture of `full` size is decoded and blurred at for `window`: at most twice its
// covering size, so that the final scaling still averages over two source pixels as scaling
// the full picture down would; `full` itself when that is smaller.
PictureSize BlurSize(PictureSize full, PictureSize window);

// The blur radius on a picture `width` pixels wide for `radius` measured on the picture at
// its `fullWidth`: scaled alike, at least 1 when `radius` is positive, 0 otherwise.
int BlurRadiusAt(int radius, int width, int fullWidth);

// Where the window's part starts in the covering picture: the overflow cut evenly.
PicturePoint CutOrigin(PictureSize cover, PictureSize window);

// Pixels in, pixels out: `picture` scaled to `cover` (ScalePicture) and the window's middle
// cut out. Empty for an empty picture or size.
PixelPicture CoverAndCut(const PixelPicture& picture, PictureSize cover, PictureSize window);

}  // namespace tavrin
