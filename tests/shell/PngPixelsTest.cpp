/*
 * Checks the PNG reader and writer of PngPixels against Qt's own PNG codec and against files built
 * byte by byte. Encode and RandomPicture give files written by Qt. Put32, Chunk, Header, Deflate
 * and Assemble use zlib to build files whose header fields, chunk split, row filters and extra
 * chunks are chosen freely. ExpectSamePixels then compares a PixelPicture with Qt's decoding of
 * the same bytes, and that decoding is the reference throughout. Refusals are checked by the start
 * of the error message, and the writer by reading its output back with both readers.
 */
#include "shell/effects/PngPixels.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <QBuffer>
#include <QByteArray>
#include <QImage>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace tavrin {
namespace {

// The save is only EXPECTed, so a failed save marks the test failed but still returns whatever
// bytes were written, and the caller goes on.
std::string Encode(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, "PNG"));
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

// Each pixel is stored as one 32-bit word straight into the scan line, which holds for the two
// 4-byte formats passed here. Columns with x % 7 below 3 (0, 1, 2, 7, 8, 9, ...) get a constant
// that grows by one per row, and the rest come from the seeded generator, so a seed always gives
// the same picture.
QImage RandomPicture(int width, int height, QImage::Format format, std::uint32_t seed) {
    QImage image(width, height, format);
    std::mt19937 generator(seed);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<std::uint32_t*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            // Runs of equal pixels beside noise, so every row filter has something to win.
            line[x] = x % 7 < 3 ? 0x80406020u + static_cast<std::uint32_t>(y) : generator();
            // RGB32 needs its top byte at 0xff; without this the source and its ARGB32 conversion
            // would disagree in the alpha byte.
            if (format == QImage::Format_RGB32) {
                line[x] |= 0xff000000u;
            }
        }
    }
    return image;
}

// Most significant byte first, as PNG stores lengths and sizes: 641 becomes 00 00 02 81.
void Put32(std::string& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<char>((value >> shift) & 0xff));
    }
}

// The length counts the body alone, while the CRC covers type plus body. An empty IEND chunk is
// therefore 12 bytes, which is why the case cut before the end chunk drops exactly 12.
std::string Chunk(const std::string& type, const std::string& body) {
    std::string chunk;
    Put32(chunk, static_cast<std::uint32_t>(body.size()));
    chunk += type + body;
    const std::string summed = type + body;
    Put32(chunk, static_cast<std::uint32_t>(
                     crc32(0, reinterpret_cast<const Bytef*>(summed.data()), summed.size())));
    return chunk;
}

// Builds the 13-byte IHDR body: width, height, bit depth, colour type, compression and filter
// method both 0, then the interlace flag. Colour 2 is RGB and 6 is RGBA.
std::string Header(std::uint32_t width, std::uint32_t height, int depth, int colour,
                   int interlace = 0) {
    std::string body;
    Put32(body, width);
    Put32(body, height);
    body +=
        {static_cast<char>(depth), static_cast<char>(colour), 0, 0, static_cast<char>(interlace)};
    return Chunk("IHDR", body);
}

// compressBound is the largest size the output can reach, so compress2 at level 9 never runs out
// of room; the string is then cut to the size it reports back.
std::string Deflate(const std::string& raw) {
    uLongf size = compressBound(raw.size());
    std::string out(size, '\0');
    EXPECT_EQ(compress2(reinterpret_cast<Bytef*>(out.data()), &size,
                        reinterpret_cast<const Bytef*>(raw.data()), raw.size(), 9),
              Z_OK);
    out.resize(size);
    return out;
}

// The fixed eight bytes every PNG begins with, shared by Assemble and the hand-built refusal
// cases.
const std::string kSignature("\x89PNG\r\n\x1a\n", 8);

// A PNG assembled here: `raw` is the filtered rows (each with its filter byte), deflated and
// split over `parts` IDAT chunks.
std::string Assemble(const std::string& header, const std::string& raw, int parts = 1,
                     const std::string& extraChunk = {}) {
    const std::string compressed = Deflate(raw);
    std::string png = kSignature + header + extraChunk;
    // Adding one keeps every piece non-empty and the chunk count at most parts: 30 compressed
    // bytes give pieces of 11, 11 and 8 for parts 3, and thirty one-byte IDAT chunks for parts 40.
    const std::size_t piece = compressed.size() / parts + 1;
    for (std::size_t at = 0; at < compressed.size(); at += piece) {
        png += Chunk("IDAT", compressed.substr(at, piece));
    }
    return png + Chunk("IEND", "");
}

// Pixels are indexed y * width + x, widened to size_t before multiplying. ASSERT stops at the
// first differing pixel, so a large picture reports one place instead of thousands.
void ExpectSamePixels(const PixelPicture& read, const QImage& expected) {
    ASSERT_EQ(read.width, expected.width());
    ASSERT_EQ(read.height, expected.height());
    // After conversion each scan-line word is the same 0xAARRGGBB value the reader stores,
    // whatever format Qt decoded to.
    const QImage argb = expected.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < read.height; ++y) {
        const auto* line = reinterpret_cast<const std::uint32_t*>(argb.constScanLine(y));
        for (int x = 0; x < read.width; ++x) {
            ASSERT_EQ(read.pixels[static_cast<std::size_t>(y) * read.width + x], line[x])
                << "at " << x << "," << y;
        }
    }
}

TEST(PngPixels, ReadsWhatTheToolkitWritesAsTheToolkitReadsIt) {
    struct Case {
        int width;
        int height;
        QImage::Format format;  // RGB32 is written as RGB, ARGB32 as RGBA
    };
    const Case cases[] = {
        {1, 1, QImage::Format_RGB32},     {1, 1, QImage::Format_ARGB32},
        {641, 402, QImage::Format_RGB32}, {64, 64, QImage::Format_ARGB32},
        {1, 300, QImage::Format_RGB32},   {300, 1, QImage::Format_ARGB32},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        // The seed comes from the size, so the 641x402 case always uses 641 * 31 + 402 = 20273.
        const QImage picture = RandomPicture(c.width, c.height, c.format, c.width * 31 + c.height);
        const std::string png = Encode(picture);
        const Result<PixelPicture> read = ReadPngPixels(png);
        ASSERT_TRUE(read.Ok()) << read.GetError().Describe();
        // The reference is Qt's decoding of the written bytes, not the source picture, so anything
        // Qt changed while saving is shared by both sides.
        ExpectSamePixels(read.Value(), QImage::fromData(QByteArray::fromStdString(png), "PNG"));
    }
}

TEST(PngPixels, UndoesEveryRowFilterOverSeveralChunks) {
    // Three pixels RGBA a row, one row per filter type; the toolkit's reading is the measure.
    const int width = 3;
    std::string raw;
    std::mt19937 generator(7);
    // Row n uses filter type n, covering types 0 to 4. Its bytes are random, so the decoded pixels
    // have no known values and only Qt's reading can judge them.
    for (int filter = 0; filter <= 4; ++filter) {
        raw.push_back(static_cast<char>(filter));
        for (int i = 0; i < width * 4; ++i) {
            raw.push_back(static_cast<char>(generator() & 0xff));
        }
    }
    for (const int parts : {1, 3, 40}) {
        SCOPED_TRACE(parts);
        // The tEXt chunk sits before the first IDAT and must be passed over; its 17 bytes include
        // the NUL between keyword and text.
        const std::string png = Assemble(Header(width, 5, 8, 6), raw, parts,
                                         Chunk("tEXt", std::string("Comment\0made here", 17)));
        const Result<PixelPicture> read = ReadPngPixels(png);
        ASSERT_TRUE(read.Ok()) << read.GetError().Describe();
        ExpectSamePixels(read.Value(), QImage::fromData(QByteArray::fromStdString(png), "PNG"));
    }
}

TEST(PngPixels, PremultipliesRoundedToNearest) {
    // Filter byte 0, then three RGBA pixels: colours 255, 128, 1 at half alpha, then zero alpha,
    // then full alpha. Results read as 0xAARRGGBB, so zero alpha clears every channel and full
    // alpha keeps the colours unchanged.
    const std::string raw = std::string("\0", 1) + std::string("\xff\x80\x01\x80", 4) +
                            std::string("\x10\x20\x30\x00", 4) + std::string("\x10\x20\x30\xff", 4);
    const Result<PixelPicture> read =
        ReadPngPixels(Assemble(Header(3, 1, 8, 6), raw), PngAlpha::Premultiplied);
    ASSERT_TRUE(read.Ok()) << read.GetError().Describe();
    // 255 * 128 / 255 = 128; 128 * 128 / 255 = 64.25 -> 64; 1 * 128 / 255 = 0.5 -> 1.
    EXPECT_EQ(read.Value().pixels, (std::vector<std::uint32_t>{0x80804001u, 0, 0xff102030u}));
}

TEST(PngPixels, RefusesBrokenAndForeignFilesWithAReason) {
    const QImage picture = RandomPicture(40, 30, QImage::Format_RGB32, 3);
    const std::string good = Encode(picture);
    ASSERT_TRUE(ReadPngPixels(good).Ok());
    // Thirty all-zero rows of a 40-pixel RGB picture, each 1 filter byte plus 120 colour bytes
    // (121 in all). This is valid data for any 40x30 RGB header.
    const std::string rows30(30 * (1 + 40 * 3), '\0');
    std::string flippedPixel = good;
    // Flipping one bit mid-file lands inside some chunk, so the stored CRC no longer matches its
    // contents.
    flippedPixel[good.size() / 2] = static_cast<char>(flippedPixel[good.size() / 2] ^ 0x40);
    // Row 0 gets filter 5 and 120 zero bytes, followed by rows30 from offset 121 (its rows 1 to
    // 29). The length therefore matches a valid 40x30 RGB body exactly.
    std::string badFilter = std::string(1, '\5') + std::string(40 * 3, '\0') + rows30.substr(121);

    struct Case {
        const char* what;
        std::string bytes;
        const char* reason;
    };
    const Case cases[] = {
        {"empty", "", "not a PNG file"},
        {"a JPEG", "\xff\xd8\xff\xe0\0\x10JFIF", "not a PNG file"},
        {"signature only", kSignature, "PNG file cut short"},
        {"cut in the header", good.substr(0, 20), "PNG file cut short"},
        {"cut in the pixels", good.substr(0, good.size() / 2), "PNG file cut short"},
        {"cut before the end chunk", good.substr(0, good.size() - 12), "PNG file cut short"},
        {"a byte changed", flippedPixel, "PNG chunk checksum wrong"},
        {"no header first", kSignature + Chunk("IDAT", Deflate(rows30)), "PNG file without its"},
        {"header of 12 bytes", kSignature + Chunk("IHDR", std::string(12, '\1')),
         "PNG header of the wrong length"},
        {"no pixels", Assemble(Header(0, 30, 8, 2), rows30), "PNG picture without pixels"},
        {"huge side", Assemble(Header(0x7fffffff, 1, 8, 2), rows30), "PNG picture too large"},
        {"huge area", Assemble(Header(16384, 16384, 8, 6), rows30), "PNG picture too large"},
        {"16 bits", Assemble(Header(40, 30, 16, 2), rows30), "PNG pixel format not read here"},
        {"palette", Assemble(Header(40, 30, 8, 3), rows30), "PNG pixel format not read here"},
        {"grey", Assemble(Header(40, 30, 8, 0), rows30), "PNG pixel format not read here"},
        {"interlaced", Assemble(Header(40, 30, 8, 2, 1), rows30), "interlaced PNG"},
        {"unknown critical chunk", Assemble(Header(40, 30, 8, 2), rows30, 1, Chunk("ABCD", "x")),
         "PNG chunk not read here"},
        {"no pixel data", kSignature + Header(40, 30, 8, 2) + Chunk("IEND", ""),
         "PNG file without pixel data"},
        {"not a zlib stream",
         kSignature + Header(40, 30, 8, 2) + Chunk("IDAT", "not zlib") + Chunk("IEND", ""),
         "PNG pixel data broken"},
        {"rows missing", Assemble(Header(40, 31, 8, 2), rows30), "PNG pixel data broken"},
        {"rows too many", Assemble(Header(40, 29, 8, 2), rows30), "PNG pixel data longer"},
        {"row filter 5", Assemble(Header(40, 30, 8, 2), badFilter), "PNG row filter unknown"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Result<PixelPicture> read = ReadPngPixels(c.bytes);
        ASSERT_FALSE(read.Ok());
        // rfind from position 0 matches only at the start, so each reason is a prefix and the
        // message may carry details after it.
        EXPECT_EQ(read.GetError().message.rfind(c.reason, 0), 0u) << read.GetError().Describe();
    }
}

TEST(PngPixels, WritesWhatItAndTheToolkitReadBack) {
    struct Case {
        int width;
        int height;
        bool withAlpha;
    };
    const Case cases[] = {{1, 1, true},    {1, 1, false},  {64, 64, true},
                          {300, 1, false}, {1, 300, true}, {641, 402, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) +
                     (c.withAlpha ? " RGBA" : " RGB"));
        PixelPicture picture;
        picture.width = c.width;
        picture.height = c.height;
        std::mt19937 generator(static_cast<std::uint32_t>(c.width * 7 + c.height));
        for (int i = 0; i < c.width * c.height; ++i) {
            picture.pixels.push_back(generator());
        }
        const std::string png = WritePngPixels(picture, c.withAlpha);
        const Result<PixelPicture> read = ReadPngPixels(png);
        ASSERT_TRUE(read.Ok()) << read.GetError().Describe();
        PixelPicture expected = picture;
        // Written without alpha, pixels come back opaque whatever their input alpha byte was, so
        // the expectation forces it to 0xff. With alpha, the random straight values must return
        // untouched.
        if (!c.withAlpha) {
            for (std::uint32_t& pixel : expected.pixels) {
                pixel |= 0xff000000u;
            }
        }
        EXPECT_EQ(read.Value().pixels, expected.pixels);
        ExpectSamePixels(read.Value(), QImage::fromData(QByteArray::fromStdString(png), "PNG"));
    }
    // An empty string is the writer's refusal: a side one past kMaxPngSide, a picture with no
    // pixels, and a 2x2 picture holding three pixels instead of four.
    PixelPicture tooLarge;
    tooLarge.width = kMaxPngSide + 1;
    tooLarge.height = 1;
    tooLarge.pixels.resize(static_cast<std::size_t>(tooLarge.width));
    EXPECT_TRUE(WritePngPixels(tooLarge, true).empty());
    EXPECT_TRUE(WritePngPixels({}, false).empty());
    PixelPicture short_{2, 2, {1, 2, 3}};  // fewer pixels than its size
    EXPECT_TRUE(WritePngPixels(short_, true).empty());
}

}  // namespace
}  // namespace tavrin
