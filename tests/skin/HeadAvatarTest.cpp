/*
 * Tests the head-avatar drawing and the two image helpers beside it by decoding every output back
 * into ARGB32 pixels and comparing them with the source skin. The avatar is a kSize square: the
 * 8x8 face is scaled into an 89-pixel square inset 11 pixels, and the 8x8 hat layer is scaled over
 * the whole square and drawn on top. Fixture skins are compared pixel by pixel, and generated
 * skins pin down the borders, block widths, black handling, blending, missing rows and bad input.
 * ReplaceExactColor and CropImage are checked for exact matches, kept format and transparent
 * padding.
 */
#include "skin/HeadAvatar.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QImage>

#include <cstdint>
#include <random>
#include <string>

namespace tavrin {
namespace {

// Avatar edge in pixels; with kInset 11 and kSide 89 the face spans columns and rows 11 to 99,
// leaving 11 pixels before it and 112 - 100 = 12 after it.
constexpr int kSize = 112;
constexpr int kInset = 11;
constexpr int kSide = 89;

// A failed open is reported as a test failure but still returns the empty bytes, so the caller
// goes on with an empty skin.
std::string ReadFixture(const std::string& name) {
    QFile file(QString::fromStdString(std::string(TAVRIN_TEST_DATA) + "/skins/" + name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    const QByteArray bytes = file.readAll();
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

// Writes the image into an in-memory buffer in the given format and returns the file bytes, so the
// functions under test get encoded input.
std::string Encode(const QImage& image, const char* format = "PNG") {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, format));
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

// Converting to ARGB32 makes every decoded image, palette ones included, store one 0xAARRGGBB word
// per pixel, which At relies on.
QImage Decode(const std::string& bytes) {
    return QImage::fromData(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())))
        .convertToFormat(QImage::Format_ARGB32);
}

// Reads the raw 32-bit word at (x, y); only meaningful on Format_ARGB32 images, which Decode and
// MadeSkin produce.
uint32_t At(const QImage& image, int x, int y) {
    return reinterpret_cast<const uint32_t*>(image.constScanLine(y))[x];
}

// Expected values pass through the same substitution the avatar makes: opaque pure black comes out
// as 0xFF010101, as OpaqueBlackFaceStaysVisibleAsOneOneOne checks.
uint32_t Keyed(uint32_t pixel) {
    return pixel == 0xFF000000u ? 0xFF010101u : pixel;
}

// A 64 x height skin, transparent but for an opaque face (no pure black) and, when asked,
// an opaque hat.
QImage MadeSkin(int height, bool withHat, uint32_t seed) {
    // fill(0) makes every pixel fully transparent; the face then covers x 8..15 and the hat x
    // 40..47, both on rows 8..15.
    QImage skin(64, height, QImage::Format_ARGB32);
    skin.fill(0);
    // A fixed seed per test keeps the random face colours the same on every run.
    std::mt19937 generator(seed);
    for (int y = 8; y < 16; ++y) {
        for (int x = 8; x < 16; ++x) {
            // Or-ing in 0x10 keeps the blue byte non-zero, so no face pixel is pure black and none
            // takes the black substitution.
            skin.setPixel(x, y, 0xFF000000u | (generator() & 0xFFFFFFu) | 0x10u);
        }
        for (int x = 40; x < 48 && withHat; ++x) {
            skin.setPixel(x, y, 0xFF000000u | (generator() & 0xFFFFFFu) | 0x10u);
        }
    }
    return skin;
}

// Looks only at the alpha byte; any pixel with non-zero alpha makes the image count as drawn.
bool FullyTransparent(const QImage& image) {
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if ((At(image, x, y) >> 24) != 0) {
                return false;
            }
        }
    }
    return true;
}

// Each fixture skin: every avatar pixel against the skin's own pixels. Where the hat
// pixel is opaque the avatar shows it; where it is transparent the avatar shows the face
// inside the face square and nothing outside.
struct SkinRow {
    std::string name;
    std::string file;
    int scale;  // skin width / 64
};

class HeadOfFixtureSkin : public testing::TestWithParam<SkinRow> {};

TEST_P(HeadOfFixtureSkin, ShowsFaceUnderHat) {
    const SkinRow& row = GetParam();
    const std::string bytes = ReadFixture(row.file);
    const QImage skin = Decode(bytes);
    ASSERT_EQ(skin.width(), 64 * row.scale);
    // DrawHeadAvatar returns encoded bytes; they are decoded here the same way as the skin before
    // comparing.
    const QImage avatar = Decode(DrawHeadAvatar(bytes, kSize));
    ASSERT_EQ(avatar.size(), QSize(kSize, kSize));
    // The picture the window shows without a PNG round trip is the same head.
    EXPECT_EQ(DrawHeadAvatarImage(bytes, kSize).convertToFormat(QImage::Format_ARGB32),
              avatar.convertToFormat(QImage::Format_ARGB32));

    // Skin coordinates are multiplied by the scale, so the 512-wide fixture (scale 8) reads its
    // face from 64..127.
    const int s = row.scale;
    int faceShown = 0;
    int hatShown = 0;
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            // Nearest-neighbour mapping of the whole avatar onto the 8x8 hat: at scale 1, x = 50
            // reads hat column 40 + 50*8/112 = 40 + 3 = 43.
            const uint32_t hat =
                Keyed(At(skin, 40 * s + x * 8 * s / kSize, 8 * s + y * 8 * s / kSize));
            const bool inFace =
                x >= kInset && x < kInset + kSide && y >= kInset && y < kInset + kSide;
            // The face maps only inside the inset square: x = 50 reads face column 8 + 39*8/89 = 8
            // + 3 = 11; outside the square face is 0, fully transparent.
            const uint32_t face = inFace ? Keyed(At(skin, 8 * s + (x - kInset) * 8 * s / kSide,
                                                    8 * s + (y - kInset) * 8 * s / kSide))
                                         : 0u;
            const uint32_t got = At(avatar, x, y);
            // An opaque hat pixel must replace whatever lies below it exactly.
            if ((hat >> 24) == 255) {
                ASSERT_EQ(got, hat) << "hat at (" << x << ", " << y << ")";
                ++hatShown;
            } else if ((hat >> 24) == 0) {
                if ((face >> 24) == 0) {
                    ASSERT_EQ(got >> 24, 0u) << "transparent at (" << x << ", " << y << ")";
                } else {
                    ASSERT_EQ(got, face) << "face at (" << x << ", " << y << ")";
                    ++faceShown;
                }
            } else {
                // A half-transparent hat pixel: at least as opaque as the hat itself.
                ASSERT_GE(got >> 24, hat >> 24) << "(" << x << ", " << y << ")";
            }
        }
    }
    // 89*89/4 = 1980 in integer division; more matched opaque pixels than that are required, so an
    // avatar cannot pass by being transparent almost everywhere.
    EXPECT_GT(faceShown + hatShown, kSide * kSide / 4) << "the head should be mostly drawn";
}

// Rows cover wide and slim models, a 64x32 legacy skin, a PNG with extra chunks, a palette image
// and a 512-wide skin; only the last has scale 8.
INSTANTIATE_TEST_SUITE_P(Skins, HeadOfFixtureSkin,
                         testing::Values(SkinRow{"Steve", "wide/steve.png", 1},
                                         SkinRow{"AlexSlim", "slim/alex.png", 1},
                                         SkinRow{"Legacy64x32", "deadmau5.png", 1},
                                         SkinRow{"WithPngChunks", "1_8_texturemap_redux.png", 1},
                                         SkinRow{"Palette", "haka.png", 1},
                                         SkinRow{"HighResolution512", "ironman_hd.png", 8}),
                         [](const testing::TestParamInfo<SkinRow>& info) {
                             return info.param.name;
                         });

TEST(HeadAvatar, EmptyHatLeavesElevenAndTwelvePixelBorders) {
    // Without a hat layer only the face square is opaque, which pins its exact bounds.
    const QImage avatar = Decode(DrawHeadAvatar(Encode(MadeSkin(64, false, 1)), kSize));
    ASSERT_EQ(avatar.size(), QSize(kSize, kSize));
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            const bool inFace =
                x >= 11 && x <= 99 && y >= 11 && y <= 99;  // 11 left/top, 12 right/bottom
            ASSERT_EQ(At(avatar, x, y) >> 24, inFace ? 255u : 0u) << "(" << x << ", " << y << ")";
        }
    }
}

TEST(HeadAvatar, FaceBlocksAreWholePixelsOfElevenOrTwelve) {
    // 89 / 8 is not whole: each source column becomes a block of 11 or 12 columns, in order.
    const QImage skin = MadeSkin(64, false, 2);
    const QImage avatar = Decode(DrawHeadAvatar(Encode(skin), kSize));
    // Walks row 50 left to right, counting how many avatar columns in a row show each source
    // column's colour; row 50 maps to skin row 8 + 39*8/89 = 11.
    int column = kInset;
    for (int source = 0; source < 8; ++source) {
        int width = 0;
        while (column < kInset + kSide &&
               At(avatar, column, 50) == At(skin, 8 + source, 8 + 39 * 8 / kSide)) {
            ++width;
            ++column;
        }
        // Together with the end check below, the eight widths sum to 89 = 8*11 + 1, so exactly one
        // block is 12 wide.
        EXPECT_TRUE(width == 11 || width == 12)
            << "source column " << source << " drawn " << width << " wide";
    }
    // Ending exactly at column 100 shows no face column was left unmatched.
    EXPECT_EQ(column, kInset + kSide);
}

TEST(HeadAvatar, LegacyAndModernSkinsWithEqualHeadsGiveEqualAvatars) {
    QImage modern = MadeSkin(64, true, 3);
    // The copy keeps rows 0..31, which hold the whole head, so both skins share face and hat.
    QImage legacy = modern.copy(0, 0, 64, 32);
    // Something below the head that differs must not matter.
    modern.setPixel(20, 50, 0xFF123456u);
    EXPECT_EQ(Decode(DrawHeadAvatar(Encode(legacy), kSize)),
              Decode(DrawHeadAvatar(Encode(modern), kSize)));
}

TEST(HeadAvatar, OpaqueBlackFaceStaysVisibleAsOneOneOne) {
    QImage skin = MadeSkin(64, false, 4);
    // Only the top-left face pixel turns black; its block is at least 11 wide, so it covers avatar
    // pixels (11, 11) through (21, 21).
    skin.setPixel(8, 8, 0xFF000000u);
    const QImage avatar = Decode(DrawHeadAvatar(Encode(skin), kSize));
    EXPECT_EQ(At(avatar, kInset, kInset), 0xFF010101u);
    EXPECT_EQ(At(avatar, kInset + 10, kInset + 10), 0xFF010101u);
}

TEST(HeadAvatar, HalfTransparentHatBlendsOverFace) {
    QImage skin(64, 64, QImage::Format_ARGB32);
    skin.fill(0);
    for (int y = 8; y < 16; ++y) {
        for (int x = 8; x < 16; ++x) {
            skin.setPixel(x, y, 0xFF0000FFu);  // blue face
        }
        for (int x = 40; x < 48; ++x) {
            skin.setPixel(x, y, 0x80FF0000u);  // half-transparent red hat
        }
    }
    const QImage avatar = Decode(DrawHeadAvatar(Encode(skin), kSize));
    // (50, 50) lies under both hat and face. Source-over with alpha 0x80 gives red about
    // 255*128/255 = 128 and blue about 255*127/255 = 127 at full alpha, so each channel gets 1 of
    // rounding slack.
    const uint32_t overFace = At(avatar, 50, 50);
    EXPECT_EQ(overFace >> 24, 255u);
    EXPECT_NEAR(static_cast<int>((overFace >> 16) & 0xFF), 128, 1);
    EXPECT_EQ((overFace >> 8) & 0xFF, 0u);
    EXPECT_NEAR(static_cast<int>(overFace & 0xFF), 127, 1);
    EXPECT_EQ(At(avatar, 2, 2), 0x80FF0000u);  // over nothing: the hat pixel as it is
}

struct BadSkin {
    std::string name;
    std::string bytes;
};

class HeadOfBadSkin : public testing::TestWithParam<BadSkin> {};

TEST_P(HeadOfBadSkin, IsFullyTransparent) {
    // Input that is empty, not an image, or a PNG cut short must still give a kSize square, with
    // nothing drawn.
    const QImage avatar = Decode(DrawHeadAvatar(GetParam().bytes, kSize));
    ASSERT_EQ(avatar.size(), QSize(kSize, kSize));
    EXPECT_TRUE(FullyTransparent(avatar));
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, HeadOfBadSkin,
    testing::Values(BadSkin{"Empty", ""}, BadSkin{"Garbage", "<html>not found</html>"},
                    BadSkin{"TruncatedPng", std::string("\x89PNG\r\n\x1a\n", 8)}),
    [](const testing::TestParamInfo<BadSkin>& info) { return info.param.name; });

TEST(HeadAvatar, SkinLowerThanTheFaceLeavesTheMissingRowsTransparent) {
    // 64 x 12: face rows 12..15 are missing; destination rows from 11 + 44.5 on map there.
    const QImage skin = MadeSkin(64, false, 7).copy(0, 0, 64, 12);
    const QImage avatar = Decode(DrawHeadAvatar(Encode(skin), kSize));
    for (int y = kInset; y < kInset + kSide; ++y) {
        EXPECT_EQ(At(avatar, 50, y) >> 24, y <= 55 ? 255u : 0u) << "row " << y;
    }
}

TEST(HeadAvatar, NonPositiveSizeGivesNoBytes) {
    // A zero size gives an empty string rather than an empty image.
    EXPECT_TRUE(DrawHeadAvatar(ReadFixture("wide/steve.png"), 0).empty());
}

TEST(ReplaceExactColor, ReplacesOnlyExactMatches) {
    QImage image(3, 1, QImage::Format_ARGB32);
    image.setPixel(0, 0, 0xFF000000u);
    image.setPixel(1, 0, 0xFE000000u);
    image.setPixel(2, 0, 0xFF000001u);
    // Replaces opaque black with fully transparent; the other two pixels differ only in alpha or
    // in blue and must stay.
    const QImage replaced = Decode(ReplaceExactColor(Encode(image), 0xFF000000u, 0x00000000u));
    ASSERT_EQ(replaced.size(), QSize(3, 1));
    EXPECT_EQ(At(replaced, 0, 0), 0x00000000u);
    EXPECT_EQ(At(replaced, 1, 0), 0xFE000000u);
    EXPECT_EQ(At(replaced, 2, 0), 0xFF000001u);
    // Undecodable input gives empty bytes.
    EXPECT_TRUE(ReplaceExactColor("garbage", 0, 0).empty());
}

TEST(CropImage, KeepsTheSourceFormatAndPixels) {
    const QImage skin = MadeSkin(64, true, 5);
    const std::string png = CropImage(Encode(skin), 8, 8, 8, 8);
    // Bytes 1..3 of a PNG file are the letters PNG, so PNG input is cropped back into PNG.
    ASSERT_EQ(png.substr(1, 3), "PNG");
    EXPECT_EQ(Decode(png), skin.copy(8, 8, 8, 8));

    // RGB32 drops alpha before JPEG encoding; the crop must come back as JPEG, whose files begin
    // with the bytes 0xFF 0xD8.
    const std::string jpeg =
        CropImage(Encode(skin.convertToFormat(QImage::Format_RGB32), "JPG"), 0, 0, 16, 16);
    ASSERT_GE(jpeg.size(), 2u);
    EXPECT_EQ(static_cast<unsigned char>(jpeg[0]), 0xFFu);
    EXPECT_EQ(static_cast<unsigned char>(jpeg[1]), 0xD8u);
    EXPECT_EQ(Decode(jpeg).size(), QSize(16, 16));
}

TEST(CropImage, PartOutsideTheImageIsTransparent) {
    const QImage skin = MadeSkin(32, true, 6);
    const QImage cropped =
        Decode(CropImage(Encode(skin), 40, 24, 8, 16));  // 64 x 32: rows 32.. missing
    ASSERT_EQ(cropped.size(), QSize(8, 16));
    EXPECT_EQ(At(cropped, 0, 7), At(skin, 40, 31));
    // 0 means fully transparent, not a copied skin pixel.
    EXPECT_EQ(At(cropped, 0, 8), 0u);
    EXPECT_TRUE(CropImage("garbage", 0, 0, 8, 8).empty());
    // Zero width gives empty bytes, as does garbage input.
    EXPECT_TRUE(CropImage(Encode(skin), 0, 0, 0, 8).empty());
}

}  // namespace
}  // namespace tavrin
