#pragma once

#include <cstdint>

namespace tavrin {

// Stack Blur over 32-bit pixels (one uint32_t per pixel, 0xAARRGGBB in memory order
// B, G, R, A on little-endian machines). All four channels are blurred alike, so for
// pictures with transparency pass premultiplied pixels (QImage's
// ARGB32_Premultiplied): a flat picture, half-transparent or not, stays flat.
//
// The result is the classic two-pass running-stack blur, pixel for pixel: a horizontal
// pass over the rows, then a vertical pass over the columns, each replacing a pixel by
// the triangle-weighted sum of its 2r+1 neighbours (weights 1, 2, ..., r+1, ..., 2, 1;
// indexes outside the picture repeat the edge pixel) divided by (r+1)^2.
//
// How the division is done decides the exact bytes:
// - radius 1 to 254: (sum * multiplier) >> shift with the classic pair from
//   ClassicStackBlurScale; every sum and product fits 32 bits.
// - radius 255 and up: the exact quotient floor(sum / (r+1)^2), with 64-bit sums. The
//   classic tables stop at 254; this path keeps the same rounding direction (down).
// Radius 0 or below leaves the pixels unchanged; radii above kStackBlurMaxRadius are
// treated as kStackBlurMaxRadius (the sums stay within 64 bits; for any picture the
// program meets this is far wider than the picture, where larger radii change the
// weights by less than one part in a million).
inline constexpr int kStackBlurMaxRadius = 1 << 20;

struct StackBlurScale {
    uint32_t multiplier = 1;
    int shift = 0;
};

// The classic multiply-and-shift pair for radius 0..254 that approximates division by
// (r+1)^2: shift = 9 + floor(log2((r+1)^2)), multiplier = ceil(2^shift / (r+1)^2).
// Outside 0..254 gives {1, 0}.
StackBlurScale ClassicStackBlurScale(int radius);

// Which instruction set the blur uses; the fastest one the processor supports unless a
// caller (tests, benchmarks) asks for a lower one.
enum class StackBlurIsa { Scalar, Sse2, Avx2 };

StackBlurIsa BestStackBlurIsa();

// Blurs in place the width x height pixels whose first pixel is `pixels`, rows `stride`
// pixels apart (stride >= width): pass a sub-rectangle's first pixel and the full
// picture's stride to blur only that rectangle. Up to `threads` threads work on it (the
// calling one included); small pictures use one. Thread-safe for distinct buffers.
void StackBlur(uint32_t* pixels, int width, int height, int stride, int radius, int threads = 2);

// The same with a chosen instruction set (clamped to what the processor supports).
void StackBlurWithIsa(StackBlurIsa isa, uint32_t* pixels, int width, int height, int stride,
                      int radius, int threads = 2);

}  // namespace tavrin
