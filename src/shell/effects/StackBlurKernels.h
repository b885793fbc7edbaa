#pragma once

#include <cstddef>
#include <cstdint>

// Internal to the blur: the one-dimensional kernels the StackBlur driver runs.
namespace tavrin::stackblur {

// How a kernel turns a weighted sum into a channel value.
struct Divisor {
    bool classic = true;  // (sum * multiplier) >> shift, sums in 32 bits
    uint32_t multiplier = 1;
    int shift = 0;
    uint64_t exact = 1;  // otherwise sum / exact, sums in 64 bits
};

// Blurs in place, along one direction, a strip of `count` positions of four pixels each:
// position i is the four consecutive pixels at base + i * step. Indexes outside
// 0..count-1 repeat the edge position. `ring` has room for ringRows * 4 pixels, with
// ringRows = min(radius + 2, count + 1); it keeps the original pixels that the strip has
// already overwritten. radius >= 1.
using StripKernel = void (*)(uint32_t* base, std::ptrdiff_t step, int count, int radius,
                             uint32_t* ring, int ringRows, const Divisor& divisor);

void BlurStripScalar(uint32_t* base, std::ptrdiff_t step, int count, int radius, uint32_t* ring,
                     int ringRows, const Divisor& divisor);

#if defined(TAVRIN_STACKBLUR_X86)
// Classic divisor only (radius <= 254).
void BlurStripSse2(uint32_t* base, std::ptrdiff_t step, int count, int radius, uint32_t* ring,
                   int ringRows, const Divisor& divisor);
void BlurStripAvx2(uint32_t* base, std::ptrdiff_t step, int count, int radius, uint32_t* ring,
                   int ringRows, const Divisor& divisor);
#endif

inline int RingRows(int radius, int count) {
    return radius + 2 < count + 1 ? radius + 2 : count + 1;
}

}  // namespace tavrin::stackblur
