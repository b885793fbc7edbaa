/*
 * Checks the product Stack Blur against the plain reference in StackBlurReference.h. Each size
 * case is combined with each instruction set and compared on the whole buffer, so pixels outside
 * the blurred rectangle must also stay unchanged. Table tests pin known classic multiply-and-shift
 * entries and check that every radius up to 254 stays within 32 bits and keeps flat values exact.
 * Further tests cover flat half-transparent pictures, rejected arguments and radii far beyond the
 * maximum.
 */
#include "shell/effects/StackBlur.h"

#include "StackBlurReference.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <tuple>
#include <vector>

namespace tavrin {
namespace {

// A picture buffer of bufferWidth x bufferHeight pixels; the blur works on the
// width x height rectangle at (left, top) inside it.
struct BlurCase {
    std::string name;
    int width;
    int height;
    int radius;
    int bufferWidth = 0;  // 0: same as width
    int bufferHeight = 0;
    int left = 0;
    int top = 0;
    // Worker count handed to StackBlurWithIsa; SingleThread and ManyThreads override it with 1 and
    // 7.
    int threads = 2;
};

// A fixed seed gives the same pixels on every run, so a failure can be reproduced.
std::vector<uint32_t> RandomPixels(std::size_t count, uint32_t seed) {
    std::mt19937 generator(seed);
    std::vector<uint32_t> pixels(count);
    for (uint32_t& pixel : pixels) {
        pixel = generator();
    }
    return pixels;
}

std::string IsaName(StackBlurIsa isa) {
    switch (isa) {
        case StackBlurIsa::Scalar:
            return "Scalar";
        case StackBlurIsa::Sse2:
            return "Sse2";
        case StackBlurIsa::Avx2:
            return "Avx2";
    }
    // Reached only for a value outside the three named enumerators.
    return "Unknown";
}

class StackBlurEqualsClassic : public testing::TestWithParam<std::tuple<BlurCase, StackBlurIsa>> {};

TEST_P(StackBlurEqualsClassic, PixelForPixel) {
    const auto& [row, isa] = GetParam();
    // Compares the enum values as integers, so any instruction set ranked after the processor's
    // best is skipped, not failed.
    if (static_cast<int>(isa) > static_cast<int>(BestStackBlurIsa())) {
        GTEST_SKIP() << IsaName(isa) << " not supported by this processor";
    }
    // A zero buffer size means the buffer is exactly the blurred rectangle.
    const int bufferWidth = row.bufferWidth > 0 ? row.bufferWidth : row.width;
    const int bufferHeight = row.bufferHeight > 0 ? row.bufferHeight : row.height;
    const std::vector<uint32_t> original =
        RandomPixels(static_cast<std::size_t>(bufferWidth) * bufferHeight, 20240917u + row.radius);

    std::vector<uint32_t> expected = original;
    // Both blurs start at the rectangle's first pixel and step rows by bufferWidth; for
    // RectangleInside, an 80x70 buffer with the rectangle at (13, 9), that offset is 9 * 80 + 13 =
    // 733.
    test::StackBlurReference(expected.data() + row.top * bufferWidth + row.left, row.width,
                             row.height, bufferWidth, row.radius);
    std::vector<uint32_t> actual = original;
    StackBlurWithIsa(isa, actual.data() + row.top * bufferWidth + row.left, row.width, row.height,
                     bufferWidth, row.radius, row.threads);

    int mismatches = 0;
    for (int y = 0; y < bufferHeight; ++y) {
        for (int x = 0; x < bufferWidth; ++x) {
            const std::size_t i = static_cast<std::size_t>(y) * bufferWidth + x;
            // Every mismatch is counted, but only the first five are reported, so a wholly wrong
            // result does not flood the output.
            if (actual[i] != expected[i] && ++mismatches <= 5) {
                ADD_FAILURE() << "pixel (" << x << ", " << y << "): got " << std::hex << actual[i]
                              << ", classic " << expected[i];
            }
        }
    }
    EXPECT_EQ(mismatches, 0);
    // Radius 0 and the one-pixel case cannot change anything, so for them an unchanged yardstick
    // is expected.
    if (row.radius > 0 && row.width * row.height > 1) {
        // The yardstick itself must have changed something, or the case proves little.
        EXPECT_NE(expected, original);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, StackBlurEqualsClassic,
    testing::Combine(
        testing::Values(BlurCase{"OnePixel", 1, 1, 1}, BlurCase{"OneRow", 37, 1, 2},
                        BlurCase{"OneColumn", 1, 41, 2}, BlurCase{"RadiusZero", 13, 9, 0},
                        BlurCase{"RadiusOne", 33, 29, 1}, BlurCase{"RadiusTwoOddSize", 37, 23, 2},
                        BlurCase{"Radius150", 301, 203, 150}, BlurCase{"Radius254", 263, 259, 254},
                        BlurCase{"Radius255", 270, 61, 255}, BlurCase{"Radius300", 130, 97, 300},
                        BlurCase{"RadiusBeyondSize", 10, 7, 50},
                        BlurCase{"RadiusFarBeyondSize", 6, 5, 5000},
                        BlurCase{"ThreeColumnsLeft", 7, 30, 3},
                        BlurCase{"ThreadedLarge", 417, 301, 20},
                        BlurCase{"ThreadedRadius150", 390, 251, 150},
                        BlurCase{"SingleThread", 300, 250, 9, 0, 0, 0, 0, 1},
                        BlurCase{"ManyThreads", 300, 250, 9, 0, 0, 0, 0, 7},
                        BlurCase{"RectangleInside", 50, 39, 5, 80, 70, 13, 9},
                        BlurCase{"WideRectangleInside", 333, 211, 150, 351, 240, 17, 11}),
        testing::Values(StackBlurIsa::Scalar, StackBlurIsa::Sse2, StackBlurIsa::Avx2)),
    [](const testing::TestParamInfo<std::tuple<BlurCase, StackBlurIsa>>& info) {
        // Gives names such as Radius150_Avx2, one test per case and instruction set.
        return std::get<0>(info.param).name + "_" + IsaName(std::get<1>(info.param));
    });

// Known entries of the classic multiply-and-shift tables.
struct ScaleRow {
    int radius;
    uint32_t multiplier;
    int shift;
};

class ClassicScale : public testing::TestWithParam<ScaleRow> {};

TEST_P(ClassicScale, MatchesTheClassicTable) {
    const StackBlurScale scale = ClassicStackBlurScale(GetParam().radius);
    EXPECT_EQ(scale.multiplier, GetParam().multiplier);
    EXPECT_EQ(scale.shift, GetParam().shift);
}

INSTANTIATE_TEST_SUITE_P(Entries, ClassicScale,
                         testing::Values(ScaleRow{0, 512, 9}, ScaleRow{1, 512, 11},
                                         ScaleRow{2, 456, 12}, ScaleRow{8, 405, 15},
                                         ScaleRow{22, 496, 18}, ScaleRow{127, 512, 23},
                                         ScaleRow{128, 505, 23}, ScaleRow{150, 368, 23},
                                         ScaleRow{181, 507, 24}, ScaleRow{254, 259, 24}),
                         [](const testing::TestParamInfo<ScaleRow>& info) {
                             return "Radius" + std::to_string(info.param.radius);
                         });

TEST(ClassicScaleRange, EveryRadiusFits32BitsAndKeepsFlatValues) {
    for (int radius = 0; radius <= 254; ++radius) {
        const StackBlurScale scale = ClassicStackBlurScale(radius);
        const uint64_t divisor = static_cast<uint64_t>(radius + 1) * (radius + 1);
        // The largest window sum is 255 times (radius+1)^2; at radius 254 that is 255 * 65025 *
        // 259 = 4294576125, just under 2^32.
        EXPECT_LT(255 * divisor * scale.multiplier, uint64_t{1} << 32) << "radius " << radius;
        for (uint64_t value : {uint64_t{0}, uint64_t{1}, uint64_t{128}, uint64_t{255}}) {
            // A flat window sums to value times the divisor, so the scale must give that value
            // back; at radius 2, 1 * 9 * 456 = 4104 and 4104 >> 12 = 1.
            EXPECT_EQ((value * divisor * scale.multiplier) >> scale.shift, value)
                << "radius " << radius << ", value " << value;
        }
    }
    // Pins the values returned just outside the table range, at radius 255 and -1.
    EXPECT_EQ(ClassicStackBlurScale(255).multiplier, 1u);
    EXPECT_EQ(ClassicStackBlurScale(-1).shift, 0);
}

class FlatPicture : public testing::TestWithParam<int> {};

TEST_P(FlatPicture, HalfTransparentStaysFlat) {
    // Premultiplied half-transparent colour: alpha 0x80, colour channels at most alpha.
    const uint32_t colour = 0x80603010u;
    // Every window of a flat picture sums to the colour times the divisor, so any rounding in the
    // division would show as a changed pixel.
    std::vector<uint32_t> pixels(211 * 157, colour);
    StackBlur(pixels.data(), 211, 157, 211, GetParam());
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        ASSERT_EQ(pixels[i], colour) << "pixel " << i;
    }
}

// 255 and 400 lie beyond the classic table, so the other division path is checked as well.
INSTANTIATE_TEST_SUITE_P(Radii, FlatPicture, testing::Values(1, 10, 150, 254, 255, 400));

TEST(StackBlurEdges, RejectsUnusableArgumentsWithoutTouchingPixels) {
    std::vector<uint32_t> pixels = RandomPixels(64, 7);
    const std::vector<uint32_t> original = pixels;
    // Each call breaks one rule: the stride is narrower than the width, the width is zero, the
    // height is negative, the radius is negative or the buffer is null.
    StackBlur(pixels.data(), 8, 8, 7, 3);  // stride narrower than a row
    StackBlur(pixels.data(), 0, 8, 8, 3);
    StackBlur(pixels.data(), 8, -1, 8, 3);
    StackBlur(pixels.data(), 8, 8, 8, -5);
    StackBlur(nullptr, 8, 8, 8, 3);
    EXPECT_EQ(pixels, original);
}

TEST(StackBlurEdges, HugeRadiusIsClampedNotOverflowed) {
    // Beyond the largest radius the result equals the largest radius'; and with 64-bit
    // sums every channel stays a weighted average of the picture's values (an overflow
    // would throw values outside that range).
    const std::vector<uint32_t> original = RandomPixels(5 * 4, 11);
    std::vector<uint32_t> clamped = original;
    std::vector<uint32_t> largest = original;
    // A 5x4 picture with a radius of two billion must give the same result as the largest allowed
    // radius.
    StackBlur(clamped.data(), 5, 4, 5, 2000000000);
    StackBlur(largest.data(), 5, 4, 5, kStackBlurMaxRadius);
    EXPECT_EQ(clamped, largest);
    EXPECT_NE(largest, original);
    // For each channel the bounds come from the unblurred picture; every blurred value must lie
    // within the range of its channel.
    for (int channel = 0; channel < 4; ++channel) {
        uint32_t low = 255;
        uint32_t high = 0;
        for (uint32_t pixel : original) {
            low = std::min(low, (pixel >> (8 * channel)) & 0xFF);
            high = std::max(high, (pixel >> (8 * channel)) & 0xFF);
        }
        for (uint32_t pixel : largest) {
            EXPECT_GE((pixel >> (8 * channel)) & 0xFF, low);
            EXPECT_LE((pixel >> (8 * channel)) & 0xFF, high);
        }
    }
}

}  // namespace
}  // namespace tavrin
