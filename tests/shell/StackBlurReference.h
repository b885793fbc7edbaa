#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tavrin::test {

// The classic Stack Blur written out plainly, one channel at a time, with the explicit
// stack of 2r+1 entries, single thread: the yardstick the fast blur must equal pixel for
// pixel. Division: radius <= 254 multiplies by the classic table entry and shifts
// (computed from the same formula the tables come from, independently of the product
// code); larger radii divide exactly.
inline void ClassicScale(int radius, uint64_t& multiplier, int& shift) {
    const uint64_t divisor = static_cast<uint64_t>(radius + 1) * static_cast<uint64_t>(radius + 1);
    shift = 9;
    for (uint64_t d = divisor; d > 1; d >>= 1) {
        ++shift;
    }
    multiplier = ((uint64_t{1} << shift) + divisor - 1) / divisor;
}

// One line of `count` values at line[i * step], channel `channel` of each pixel.
inline void StackBlurLineReference(uint32_t* line, long step, int count, int radius, int channel) {
    const int div = 2 * radius + 1;
    const int last = count - 1;
    const uint64_t divisor = static_cast<uint64_t>(radius + 1) * static_cast<uint64_t>(radius + 1);
    uint64_t multiplier = 0;
    int shift = 0;
    ClassicScale(radius, multiplier, shift);
    auto value = [&](int i) -> uint64_t {
        return (line[static_cast<long>(i) * step] >> (8 * channel)) & 0xFF;
    };
    auto divide = [&](uint64_t sum) -> uint32_t {
        return static_cast<uint32_t>(radius <= 254 ? (sum * multiplier) >> shift : sum / divisor);
    };

    std::vector<uint64_t> source(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        source[static_cast<std::size_t>(i)] = value(i);
    }
    std::vector<uint64_t> stack(static_cast<std::size_t>(div));
    uint64_t sum = 0;
    uint64_t sumIn = 0;
    uint64_t sumOut = 0;
    for (int i = 0; i <= radius; ++i) {
        stack[static_cast<std::size_t>(i)] = source[0];
        sum += source[0] * static_cast<uint64_t>(i + 1);
        sumOut += source[0];
    }
    for (int i = 1; i <= radius; ++i) {
        const uint64_t p = source[static_cast<std::size_t>(i < last ? i : last)];
        stack[static_cast<std::size_t>(i + radius)] = p;
        sum += p * static_cast<uint64_t>(radius + 1 - i);
        sumIn += p;
    }
    int stackPointer = radius;
    for (int x = 0; x < count; ++x) {
        uint32_t& pixel = line[static_cast<long>(x) * step];
        pixel = (pixel & ~(0xFFu << (8 * channel))) | (divide(sum) << (8 * channel));
        sum -= sumOut;
        const int oldest = (stackPointer + div - radius) % div;
        sumOut -= stack[static_cast<std::size_t>(oldest)];
        const long ahead = static_cast<long>(x) + radius + 1;
        const uint64_t incoming = source[static_cast<std::size_t>(ahead < last ? ahead : last)];
        stack[static_cast<std::size_t>(oldest)] = incoming;
        sumIn += incoming;
        sum += sumIn;
        stackPointer = (stackPointer + 1) % div;
        sumOut += stack[static_cast<std::size_t>(stackPointer)];
        sumIn -= stack[static_cast<std::size_t>(stackPointer)];
    }
}

// Rows first, then columns, all four channels; radius <= 0 leaves the pixels alone.
inline void StackBlurReference(uint32_t* pixels, int width, int height, int stride, int radius) {
    if (radius <= 0 || width <= 0 || height <= 0) {
        return;
    }
    for (int y = 0; y < height; ++y) {
        for (int channel = 0; channel < 4; ++channel) {
            StackBlurLineReference(pixels + static_cast<long>(y) * stride, 1, width, radius,
                                   channel);
        }
    }
    for (int x = 0; x < width; ++x) {
        for (int channel = 0; channel < 4; ++channel) {
            StackBlurLineReference(pixels + x, stride, height, radius, channel);
        }
    }
}

}  // namespace tavrin::test
