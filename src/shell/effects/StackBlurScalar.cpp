// The portable kernel: plain integer code, 64-bit sums. It serves processors without
// the vector paths and every radius above the classic tables.
#include "shell/effects/StackBlurKernels.h"

#include <cstring>

namespace tavrin::stackblur {

namespace {

// Lane k * 4 + c holds channel c (byte c counted from the low end) of pixel k of the position.
constexpr int kLanes = 16;  // four pixels of four channels

void AddPixels(uint64_t* sums, const uint32_t* pixels, uint64_t weight) {
    for (int k = 0; k < 4; ++k) {
        const uint32_t p = pixels[k];
        for (int c = 0; c < 4; ++c) {
            sums[k * 4 + c] += ((p >> (8 * c)) & 0xFFu) * weight;
        }
    }
}

void SubPixels(uint64_t* sums, const uint32_t* pixels) {
    for (int k = 0; k < 4; ++k) {
        const uint32_t p = pixels[k];
        for (int c = 0; c < 4; ++c) {
            sums[k * 4 + c] -= (p >> (8 * c)) & 0xFFu;
        }
    }
}

// The classic path multiplies and then shifts; otherwise the sum is divided by exact. Either way
// the 64-bit sums hold the full weighted total.
uint32_t Divide(uint64_t sum, const Divisor& divisor) {
    return divisor.classic ? static_cast<uint32_t>((sum * divisor.multiplier) >> divisor.shift)
                           : static_cast<uint32_t>(sum / divisor.exact);
}

}  // namespace

void BlurStripScalar(uint32_t* base, std::ptrdiff_t step, int count, int radius, uint32_t* ring,
                     int ringRows, const Divisor& divisor) {
    // sum is the window weighted as a triangle, peak r + 1 at the centre; sumOut holds the centre
    // and the positions left of it at weight 1, and sumIn holds the positions right of it.
    uint64_t sum[kLanes] = {};
    uint64_t sumIn[kLanes] = {};
    uint64_t sumOut[kLanes] = {};
    const uint64_t r = static_cast<uint64_t>(radius);
    const int last = count - 1;

    std::memcpy(ring, base, 4 * sizeof(uint32_t));
    // Positions -1 to -r repeat position 0. For r = 2, position 0 counts at weights 3, 2 and 1, so
    // sum gets 6 = 3 * 4 / 2 copies and sumOut gets 3.
    AddPixels(sumOut, base, 1 + r);
    AddPixels(sum, base, (r + 1) * (r + 2) / 2);
    const int direct = radius < last ? radius : last;
    // The neighbour at distance i weighs r + 1 - i. The loop stops at last, and the block below
    // adds whatever lies beyond it.
    for (int i = 1; i <= direct; ++i) {
        const uint32_t* p = base + i * step;
        AddPixels(sum, p, r + 1 - static_cast<uint64_t>(i));
        AddPixels(sumIn, p, 1);
    }
    if (radius > last) {
        // Positions beyond the end all repeat the last one: weights r - last down to 1.
        const uint64_t beyond = r - static_cast<uint64_t>(last);
        const uint32_t* p = base + last * step;
        // For count = 3 and r = 4, beyond = 2, and positions 3 and 4 weigh 2 and 1, giving 3 = 2 *
        // 3 / 2.
        AddPixels(sum, p, beyond * (beyond + 1) / 2);
        AddPixels(sumIn, p, beyond);
    }

    // oldSlot is the ring row that leaves sumOut next; midSlot is the row that receives the next
    // centre's original before it is overwritten.
    int oldSlot = 0;
    int midSlot = 1;
    for (int i = 0; i < count; ++i) {
        uint32_t* out = base + i * step;
        for (int k = 0; k < 4; ++k) {
            uint32_t pixel = 0;
            for (int c = 0; c < 4; ++c) {
                pixel |= Divide(sum[k * 4 + c], divisor) << (8 * c);
            }
            out[k] = pixel;
        }
        // Breaking here writes the last position without reading position count.
        if (i == last) {
            break;
        }
        // Taking sumOut away lowers every left weight by one; adding sumIn afterwards raises every
        // right weight by one.
        for (int l = 0; l < kLanes; ++l) {
            sum[l] -= sumOut[l];
        }
        SubPixels(sumOut, ring + oldSlot * 4);
        const int64_t ahead = static_cast<int64_t>(i) + radius + 1;
        // Positions past the end repeat the last one.
        const int incoming = ahead < last ? static_cast<int>(ahead) : last;
        AddPixels(sumIn, base + incoming * step, 1);
        for (int l = 0; l < kLanes; ++l) {
            sum[l] += sumIn[l];
        }
        const uint32_t* mid = base + (i + 1) * step;
        std::memcpy(ring + midSlot * 4, mid, 4 * sizeof(uint32_t));
        AddPixels(sumOut, mid, 1);
        SubPixels(sumIn, mid);
        // For steps 0 to r the leaving position is a copy of position 0, which stays in slot 0, so
        // oldSlot only moves on from step r.
        if (i >= radius) {
            oldSlot = oldSlot + 1 == ringRows ? 0 : oldSlot + 1;
        }
        midSlot = midSlot + 1 == ringRows ? 0 : midSlot + 1;
    }
}

}  // namespace tavrin::stackblur
