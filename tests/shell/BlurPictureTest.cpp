/*
 * Checks BlurPicture, which turns encoded picture bytes into a BMP of the same size, against the
 * yardstick stack blur from StackBlurReference.h. Helpers make seeded random opaque pictures,
 * encode them with Qt, decode the returned BMP, and run the yardstick in place over a rectangle of
 * a copy, so each test compares whole images pixel for pixel. The cases cover the default radius,
 * a rectangle inside the picture, a rectangle cut to the picture or lying wholly outside it, JPEG
 * input, and inputs that must give an empty string.
 */
#include "shell/effects/BlurPicture.h"

#include "StackBlurReference.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QByteArray>
#include <QImage>

#include <cstdint>
#include <random>
#include <string>

namespace tavrin {
namespace {

// Every pixel gets alpha 0xFF and random colour bits, and the same seed gives the same picture on
// every run.
QImage RandomOpaquePicture(int width, int height, uint32_t seed) {
    QImage image(width, height, QImage::Format_ARGB32);
    std::mt19937 generator(seed);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<uint32_t*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            line[x] = 0xFF000000u | (generator() & 0xFFFFFFu);
        }
    }
    return image;
}

std::string Encode(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, format));
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

// A BMP starts with "BM"; the decoded image is brought to ARGB32, the same format as the
// yardstick's images.
QImage DecodeBmp(const std::string& bytes) {
    EXPECT_EQ(bytes.substr(0, 2), "BM");
    return QImage::fromData(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())), "BMP")
        .convertToFormat(QImage::Format_ARGB32);
}

// The picture blurred by the yardstick over the given rectangle.
QImage ExpectedBlur(QImage image, int radius, int left, int top, int width, int height) {
    // The picture comes by value, so the caller's copy is never touched.
    image = image.convertToFormat(QImage::Format_ARGB32);
    // The pointer starts at pixel (left, top), and the stride is given in pixels as bytesPerLine /
    // 4 because an ARGB32 pixel is four bytes; for a 97-pixel-wide picture that is 388 / 4 = 97.
    auto* first = reinterpret_cast<uint32_t*>(image.scanLine(top)) + left;
    test::StackBlurReference(first, width, height, static_cast<int>(image.bytesPerLine() / 4),
                             radius);
    return image;
}

TEST(BlurPicture, PngBecomesBlurredBmpOfTheSameSize) {
    const QImage picture = RandomOpaquePicture(97, 61, 5);
    const std::string bmp = BlurPicture(Encode(picture, "PNG"));  // radius 10 by default
    const QImage blurred = DecodeBmp(bmp);
    ASSERT_EQ(blurred.size(), picture.size());
    EXPECT_EQ(blurred, ExpectedBlur(picture, 10, 0, 0, 97, 61));
}

TEST(BlurPicture, RectangleLeavesTheRestAlone) {
    const QImage picture = RandomOpaquePicture(80, 60, 6);
    const QImage blurred =
        DecodeBmp(BlurPicture(Encode(picture, "PNG"), 4, PictureRect{10, 20, 30, 25}));
    ASSERT_EQ(blurred.size(), picture.size());
    EXPECT_EQ(blurred, ExpectedBlur(picture, 4, 10, 20, 30, 25));
    // (5, 5) lies left of x 10 and above y 20, outside the rectangle, while (20, 30) lies inside
    // it.
    EXPECT_EQ(blurred.pixel(5, 5), picture.pixel(5, 5));
    EXPECT_NE(blurred.pixel(20, 30), picture.pixel(20, 30));
}

TEST(BlurPicture, RectangleReachingOutsideIsCutToThePicture) {
    const QImage picture = RandomOpaquePicture(40, 30, 7);
    const QImage blurred =
        DecodeBmp(BlurPicture(Encode(picture, "PNG"), 3, PictureRect{25, -5, 100, 20}));
    // Traced: top -5 is cut to 0, leaving -5 + 20 = 15 rows, and the width is cut to 40 - 25 = 15
    // columns.
    EXPECT_EQ(blurred, ExpectedBlur(picture, 3, 25, 0, 15, 15));
    // This rectangle starts past the 40 x 30 picture, so nothing is blurred and the picture comes
    // back as it was.
    const QImage untouched =
        DecodeBmp(BlurPicture(Encode(picture, "PNG"), 3, PictureRect{50, 50, 10, 10}));
    EXPECT_EQ(untouched, picture.convertToFormat(QImage::Format_ARGB32));
}

TEST(BlurPicture, JpegDecodes) {
    // Radius 150 is far larger than the 64 x 48 picture; only the size is checked, since JPEG
    // changes the pixels.
    const std::string bmp = BlurPicture(Encode(RandomOpaquePicture(64, 48, 8), "JPG"), 150);
    const QImage blurred = DecodeBmp(bmp);
    EXPECT_EQ(blurred.size(), QSize(64, 48));
}

struct BadPicture {
    std::string name;
    std::string bytes;
};

class BlurPictureRejects : public testing::TestWithParam<BadPicture> {};

// Each bad input must come back as an empty string, not as a BMP.
TEST_P(BlurPictureRejects, WithEmptyBytes) {
    EXPECT_TRUE(BlurPicture(GetParam().bytes, 150).empty());
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, BlurPictureRejects,
    testing::Values(BadPicture{"Empty", ""}, BadPicture{"Garbage", "this is not a picture at all"},
                    BadPicture{"TruncatedPng", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)}),
    [](const testing::TestParamInfo<BadPicture>& info) { return info.param.name; });

}  // namespace
}  // namespace tavrin
