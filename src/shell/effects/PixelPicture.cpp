/*
 * Resizes and crops PixelPicture buffers. ScalePicture resizes in two separable passes through
 * ScaleAxis: first along rows to the new width, then along columns to the new height. Each pass
 * builds its per-index weights once, with AreaSpans when shrinking or LinearPairs when growing,
 * and reuses them for every line. Channel and Pack treat the four bytes of a pixel as independent
 * channels, rounding and clamping each to 0..255. CropPicture copies a clipped rectangle row by
 * row.
 */
#include "shell/effects/PixelPicture.h"

#include <algorithm>
#include <cmath>

namespace tavrin {
namespace {

// One axis of an area-average shrink: for every target index, the weights of the source
// indexes it covers (the source span [t * ratio, (t + 1) * ratio)).
struct Span {
    int first = 0;
    std::vector<double> weights;
};

// Needs to > 0, which ScalePicture ensures. Example with from 5 and to 2 (ratio 2.5): target 0
// covers [0, 2.5) and gets first 0 with weights 0.4, 0.4, 0.2. Target 1 covers [2.5, 5) and gets
// first 2 with weights 0.2, 0.4, 0.4.
std::vector<Span> AreaSpans(int from, int to) {
    std::vector<Span> spans(static_cast<std::size_t>(to));
    const double ratio = static_cast<double>(from) / to;
    for (int t = 0; t < to; ++t) {
        const double begin = t * ratio;
        const double end = std::min<double>(from, (t + 1) * ratio);
        Span& span = spans[static_cast<std::size_t>(t)];
        span.first = static_cast<int>(begin);
        // The s < from test keeps rounding in t * ratio from reaching past the last source index.
        for (int s = span.first; s < end && s < from; ++s) {
            const double covered = std::min<double>(end, s + 1) - std::max<double>(begin, s);
            // Dividing by ratio makes each span's weights sum to 1, so a flat picture keeps its
            // value.
            span.weights.push_back(covered / ratio);
        }
    }
    return spans;
}

// One axis of a bilinear grow: the two source indexes and the second one's weight.
struct Pair {
    int a = 0;
    int b = 0;
    double wb = 0;
};

// Maps target pixel centres onto source centres and clamps them to the picture, so edge pixels
// repeat. Example with from 2 and to 4 (ratio 0.5): t=0 gives -0.25, clamped to 0, so a=0, b=1,
// wb=0. t=1 gives 0.25, so wb=0.25. t=3 gives 1.25, clamped to 1, so a=b=1 and wb=0.
std::vector<Pair> LinearPairs(int from, int to) {
    std::vector<Pair> pairs(static_cast<std::size_t>(to));
    const double ratio = static_cast<double>(from) / to;
    for (int t = 0; t < to; ++t) {
        const double centre = std::clamp((t + 0.5) * ratio - 0.5, 0.0, from - 1.0);
        Pair& pair = pairs[static_cast<std::size_t>(t)];
        pair.a = static_cast<int>(centre);
        pair.b = std::min(pair.a + 1, from - 1);
        pair.wb = centre - pair.a;
    }
    return pairs;
}

// Channel c is byte c counted from the least significant byte.
double Channel(std::uint32_t pixel, int channel) {
    return static_cast<double>((pixel >> (channel * 8)) & 0xff);
}

std::uint32_t Pack(const double (&channels)[4]) {
    std::uint32_t pixel = 0;
    for (int c = 0; c < 4; ++c) {
        // The clamp absorbs floating drift when weights sum to slightly over 1. lround rounds
        // halves away from zero.
        const long value = std::lround(std::clamp(channels[c], 0.0, 255.0));
        pixel |= static_cast<std::uint32_t>(value) << (c * 8);
    }
    return pixel;
}

// One pass along rows (horizontal) or columns, `from` source pixels to `to`.
PixelPicture ScaleAxis(const PixelPicture& source, int to, bool horizontal) {
    const int from = horizontal ? source.width : source.height;
    PixelPicture result;
    result.width = horizontal ? to : source.width;
    result.height = horizontal ? source.height : to;
    result.pixels.resize(static_cast<std::size_t>(result.width) * result.height);
    const int lines = horizontal ? source.height : source.width;
    // at and put map (line, index) onto row-major storage, so one loop body serves both
    // directions.
    auto at = [&](int line, int index) {
        return horizontal ? source.pixels[static_cast<std::size_t>(line) * source.width + index]
                          : source.pixels[static_cast<std::size_t>(index) * source.width + line];
    };
    auto put = [&](int line, int index, std::uint32_t pixel) {
        if (horizontal) {
            result.pixels[static_cast<std::size_t>(line) * result.width + index] = pixel;
        } else {
            result.pixels[static_cast<std::size_t>(index) * result.width + line] = pixel;
        }
    };
    // An axis whose size is unchanged takes this path with one weight of 1 per target, which
    // copies the line.
    if (to <= from) {
        const std::vector<Span> spans = AreaSpans(from, to);
        for (int line = 0; line < lines; ++line) {
            for (int t = 0; t < to; ++t) {
                const Span& span = spans[static_cast<std::size_t>(t)];
                double sum[4] = {0, 0, 0, 0};
                for (std::size_t k = 0; k < span.weights.size(); ++k) {
                    const std::uint32_t pixel = at(line, span.first + static_cast<int>(k));
                    for (int c = 0; c < 4; ++c) {
                        sum[c] += Channel(pixel, c) * span.weights[k];
                    }
                }
                put(line, t, Pack(sum));
            }
        }
    } else {
        const std::vector<Pair> pairs = LinearPairs(from, to);
        for (int line = 0; line < lines; ++line) {
            for (int t = 0; t < to; ++t) {
                const Pair& pair = pairs[static_cast<std::size_t>(t)];
                const std::uint32_t a = at(line, pair.a);
                const std::uint32_t b = at(line, pair.b);
                double mix[4];
                for (int c = 0; c < 4; ++c) {
                    mix[c] = Channel(a, c) * (1 - pair.wb) + Channel(b, c) * pair.wb;
                }
                put(line, t, Pack(mix));
            }
        }
    }
    return result;
}

}  // namespace

PixelPicture ScalePicture(const PixelPicture& source, int width, int height) {
    if (source.Empty() || width <= 0 || height <= 0) {
        return {};
    }
    if (width == source.width && height == source.height) {
        return source;
    }
    // The width pass runs first; each pass allocates a new picture.
    return ScaleAxis(ScaleAxis(source, width, true), height, false);
}

PixelPicture CropPicture(const PixelPicture& source, int x, int y, int width, int height) {
    // Clamping x first bounds width to what remains. Example: a 10-wide source with x 8 and width
    // 5 gives width 2; x beyond the picture gives width 0 and an empty result.
    x = std::clamp(x, 0, source.width);
    y = std::clamp(y, 0, source.height);
    width = std::clamp(width, 0, source.width - x);
    height = std::clamp(height, 0, source.height - y);
    PixelPicture result;
    result.width = width;
    result.height = height;
    result.pixels.reserve(static_cast<std::size_t>(width) * height);
    for (int row = 0; row < height; ++row) {
        const auto first =
            source.pixels.begin() + static_cast<std::ptrdiff_t>(row + y) * source.width + x;
        result.pixels.insert(result.pixels.end(), first, first + width);
    }
    return result;
}

}  // namespace tavrin
