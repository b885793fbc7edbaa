#include "shell/effects/CoverPicture.h"

#include <gtest/gtest.h>

#include <QSize>

#include <cstdint>
#include <string>

namespace tavrin {
namespace {

std::string Describe(PictureSize size) {
    return std::to_string(size.width) + "x" + std::to_string(size.height);
}

TEST(CoverPicture, CoversTheWindowAsTheToolkitDoesAndCutsTheMiddle) {
    struct Case {
        PictureSize picture;
        PictureSize window;
        PictureSize cover;  // written out here, and compared with the toolkit's answer below
        PicturePoint cut;
    };
    const Case cases[] = {
        {{2048, 1354}, {641, 402}, {641, 423}, {0, 10}},    // taller than the window
        {{4000, 1000}, {641, 402}, {1608, 402}, {483, 0}},  // wider
        {{1282, 804}, {641, 402}, {641, 402}, {0, 0}},      // the same proportions
        {{641, 402}, {641, 402}, {641, 402}, {0, 0}},       // the same size
        {{1, 1}, {641, 402}, {641, 641}, {0, 119}},         // one pixel
        {{1, 300}, {641, 402}, {641, 192300}, {0, 95949}},  // one pixel wide
        {{300, 1}, {641, 402}, {120600, 402}, {59979, 0}},  // one pixel high
        {{300, 200}, {1, 1}, {1, 1}, {0, 0}},               // a one-pixel window
        {{3, 2}, {1, 1}, {1, 1}, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Describe(c.picture) + " over " + Describe(c.window));
        const PictureSize cover = CoveringSize(c.picture, c.window);
        const QSize toolkit =
            QSize(c.picture.width, c.picture.height)
                .scaled(c.window.width, c.window.height, Qt::KeepAspectRatioByExpanding);
        EXPECT_EQ(Describe(cover), Describe({toolkit.width(), toolkit.height()}));
        EXPECT_EQ(Describe(cover), Describe(c.cover));
        EXPECT_GE(cover.width, c.window.width);
        EXPECT_GE(cover.height, c.window.height);
        const PicturePoint cut = CutOrigin(cover, c.window);
        EXPECT_EQ(cut.x, c.cut.x);
        EXPECT_EQ(cut.y, c.cut.y);
    }
}

TEST(CoverPicture, BlursAtMostTwiceTheCoveringSizeWithTheRadiusScaledAlike) {
    struct Case {
        PictureSize full;
        PictureSize window;
        PictureSize blur;
        int radius;  // for 150 at the full size
    };
    const Case cases[] = {
        {{2048, 1354}, {641, 402}, {1282, 848}, 94},  // larger than twice: shrunk
        {{1282, 848}, {641, 402}, {1282, 848}, 150},  // exactly twice: kept
        {{300, 200}, {641, 402}, {300, 200}, 150},    // smaller than the window: kept
        {{16384, 1}, {641, 402}, {16384, 1}, 150},    // covering is wider than the picture
        {{10000, 10000}, {1, 1}, {2, 2}, 1},          // never below one, radius never 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Describe(c.full) + " over " + Describe(c.window));
        const PictureSize blur = BlurSize(c.full, c.window);
        EXPECT_EQ(Describe(blur), Describe(c.blur));
        EXPECT_EQ(BlurRadiusAt(150, blur.width, c.full.width), c.radius);
    }
    EXPECT_EQ(BlurRadiusAt(0, 100, 200), 0);
    EXPECT_EQ(BlurRadiusAt(-3, 100, 200), 0);
    EXPECT_EQ(BlurRadiusAt(10, 100, 0), 10);  // no full size known: as measured
}

TEST(CoverPicture, CoverAndCutGivesTheWindowsMiddle) {
    // Each pixel holds its own place, so the cut shows exactly which part was taken.
    PixelPicture picture;
    picture.width = 9;
    picture.height = 4;
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            picture.pixels.push_back(0xff000000u | static_cast<std::uint32_t>(y << 8 | x));
        }
    }
    // Already covering: a plain cut of the middle 5 x 4.
    const PixelPicture cut = CoverAndCut(picture, {9, 4}, {5, 4});
    ASSERT_EQ(cut.width, 5);
    ASSERT_EQ(cut.height, 4);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 5; ++x) {
            EXPECT_EQ(cut.pixels[static_cast<std::size_t>(y) * 5 + x],
                      0xff000000u | static_cast<std::uint32_t>(y << 8 | (x + 2)));
        }
    }
    // Scaled first, then cut: the scaled picture's middle.
    const PixelPicture grown = CoverAndCut(picture, {18, 8}, {10, 3});
    const PixelPicture expected = CropPicture(ScalePicture(picture, 18, 8), 4, 2, 10, 3);
    EXPECT_EQ(grown.width, 10);
    EXPECT_EQ(grown.height, 3);
    EXPECT_EQ(grown.pixels, expected.pixels);
    const PixelPicture one = CoverAndCut(picture, CoveringSize({9, 4}, {1, 1}), {1, 1});
    EXPECT_EQ(one.pixels.size(), 1u);
    EXPECT_TRUE(CoverAndCut({}, {9, 4}, {5, 4}).Empty());
    EXPECT_TRUE(CoverAndCut(picture, {9, 4}, {0, 4}).Empty());
}

}  // namespace
}  // namespace tavrin
