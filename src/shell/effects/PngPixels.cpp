/*
 * Reads and writes a narrow subset of PNG with zlib. ReadPngPixels walks the chunks after the
 * signature, checking each one's length and CRC. It requires IHDR first, checked by ReadHeader,
 * and collects the IDAT bodies as views into the caller's bytes until IEND. RowInflater then
 * inflates those views one filtered row at a time, Unfilter undoes each row's filter against the
 * row above, and the bytes are packed into 0xAARRGGBB pixels, optionally premultiplied.
 * WritePngPixels builds unfiltered rows, compresses them in one call and wraps them in IHDR, IDAT
 * and IEND chunks through PutChunk, matching what ReadHeader accepts.
 */
#include "shell/effects/PngPixels.h"

#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace tavrin {
namespace {

constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

// PNG stores its integers most significant byte first.
std::uint32_t BigEndian32(const unsigned char* bytes) {
    return (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) |
           (std::uint32_t{bytes[2]} << 8) | std::uint32_t{bytes[3]};
}

struct Header {
    int width = 0;
    int height = 0;
    int channels = 0;  // 3 (RGB) or 4 (RGBA)
};

// The IHDR body is width and height (4 bytes each), then bytes for depth, colour type,
// compression, filter and interlace.
Result<Header> ReadHeader(const unsigned char* data, std::uint32_t length) {
    if (length != 13) {
        return MakeError("PNG header of the wrong length");
    }
    const std::uint32_t width = BigEndian32(data);
    const std::uint32_t height = BigEndian32(data + 4);
    const int depth = data[8];
    const int colour = data[9];
    if (width == 0 || height == 0) {
        return MakeError("PNG picture without pixels");
    }
    // The product is taken in long long so 16384 x 16384 cannot overflow. Example: 5000 x 4000
    // passes the side test, but 20,000,000 exceeds 4096 * 4096 = 16,777,216, so it is refused
    // before anything is allocated.
    if (width > kMaxPngSide || height > kMaxPngSide ||
        static_cast<long long>(width) * height > kMaxPngPixels) {
        return MakeError("PNG picture too large",
                         std::to_string(width) + "x" + std::to_string(height));
    }
    if (depth != 8 || (colour != 2 && colour != 6)) {
        return MakeError(
            "PNG pixel format not read here",
            "depth " + std::to_string(depth) + ", colour type " + std::to_string(colour));
    }
    if (data[10] != 0 || data[11] != 0) {
        return MakeError("PNG compression or filter method unknown");
    }
    if (data[12] != 0) {
        return MakeError("interlaced PNG not read here");
    }
    return Header{static_cast<int>(width), static_cast<int>(height), colour == 6 ? 4 : 3};
}

// Picks whichever of left (a), above (b) or upper-left (c) is closest to a + b - c, with ties
// going to a, then b. Example: a=10, b=20, c=15 gives p=15 and distances 5, 5, 0, so c is chosen.
int Paeth(int a, int b, int c) {
    const int p = a + b - c;
    const int pa = std::abs(p - a);
    const int pb = std::abs(p - b);
    const int pc = std::abs(p - c);
    if (pa <= pb && pa <= pc) {
        return a;
    }
    return pb <= pc ? b : c;
}

// Undoes the row's filter in place; `previous` is the row above (zeros for the first).
bool Unfilter(int filter, unsigned char* row, const unsigned char* previous, std::size_t size,
              int step) {
    // Filters 0 to 4 are None, Sub, Up, Average and Paeth. `step` is bytes per pixel, so "left" is
    // the same channel of the previous pixel. The unsigned char casts make every sum wrap modulo
    // 256, and an unknown filter returns false.
    switch (filter) {
        case 0:
            return true;
        case 1:
            for (std::size_t i = static_cast<std::size_t>(step); i < size; ++i) {
                row[i] = static_cast<unsigned char>(row[i] + row[i - step]);
            }
            return true;
        case 2:
            for (std::size_t i = 0; i < size; ++i) {
                row[i] = static_cast<unsigned char>(row[i] + previous[i]);
            }
            return true;
        case 3:
            for (std::size_t i = 0; i < size; ++i) {
                const int left = i >= static_cast<std::size_t>(step) ? row[i - step] : 0;
                // The sum is taken in int before halving, so 200 + 200 averages to 200 instead of
                // wrapping.
                row[i] = static_cast<unsigned char>(row[i] + (left + previous[i]) / 2);
            }
            return true;
        case 4:
            for (std::size_t i = 0; i < size; ++i) {
                const bool first = i < static_cast<std::size_t>(step);
                const int left = first ? 0 : row[i - step];
                const int corner = first ? 0 : previous[i - step];
                row[i] = static_cast<unsigned char>(row[i] + Paeth(left, previous[i], corner));
            }
            return true;
        default:
            return false;
    }
}

// The compressed pixel data, spread over the IDAT chunks, inflated one row at a time so that
// only two rows of filtered bytes are held besides the picture.
class RowInflater {
  public:
    // m_parts is held by reference, so the vector must outlive the inflater. A failed inflateInit
    // leaves m_ready false, and then Next and EndsNow both report failure.
    explicit RowInflater(const std::vector<std::string_view>& parts) : m_parts(parts) {
        m_ready = inflateInit(&m_stream) == Z_OK;
    }
    ~RowInflater() {
        if (m_ready) {
            inflateEnd(&m_stream);
        }
    }
    RowInflater(const RowInflater&) = delete;
    RowInflater& operator=(const RowInflater&) = delete;

    // Fills `row` wholly; false when the stream is broken or ends first.
    bool Next(unsigned char* row, std::size_t size) {
        // Inflates straight into `row`, feeding the next IDAT body whenever input runs out.
        // Z_BUF_ERROR only means no progress with the current buffers, so the loop feeds more
        // input or fails when none is left.
        if (!m_ready || m_ended) {
            return false;
        }
        m_stream.next_out = row;
        m_stream.avail_out = static_cast<uInt>(size);
        while (m_stream.avail_out > 0) {
            if (m_stream.avail_in == 0 && !Feed()) {
                return false;
            }
            const int status = inflate(&m_stream, Z_NO_FLUSH);
            if (status == Z_STREAM_END) {
                m_ended = true;
                // An end of stream counts as success only if it lands exactly at the row's last
                // byte.
                return m_stream.avail_out == 0;
            }
            if (status != Z_OK && status != Z_BUF_ERROR) {
                return false;
            }
        }
        return true;
    }

    // True when the stream ends here, with its checksum, and holds nothing more.
    bool EndsNow() {
        if (!m_ready) {
            return false;
        }
        // Inflates into a one-byte sink until Z_STREAM_END, which is where zlib checks the
        // stream's checksum. Any byte that appears is pixel data past the last row.
        unsigned char extra = 0;
        while (!m_ended) {
            m_stream.next_out = &extra;
            m_stream.avail_out = 1;
            if (m_stream.avail_in == 0 && !Feed()) {
                return false;
            }
            const int status = inflate(&m_stream, Z_NO_FLUSH);
            if (m_stream.avail_out == 0) {
                return false;  // more pixels than the header promises
            }
            if (status == Z_STREAM_END) {
                m_ended = true;
            } else if (status != Z_OK && status != Z_BUF_ERROR) {
                return false;
            }
        }
        return true;
    }

  private:
    // Skips empty IDAT bodies, which would otherwise leave avail_in at 0. Returns false once every
    // part is used.
    bool Feed() {
        while (m_next < m_parts.size()) {
            const std::string_view part = m_parts[m_next++];
            if (!part.empty()) {
                m_stream.next_in =
                    reinterpret_cast<Bytef*>(const_cast<char*>(part.data()));  // only read
                m_stream.avail_in = static_cast<uInt>(part.size());
                return true;
            }
        }
        return false;
    }

    const std::vector<std::string_view>& m_parts;
    std::size_t m_next = 0;
    // Value-initialising leaves zalloc, zfree and opaque null, which makes zlib use its default
    // allocator.
    z_stream m_stream{};
    bool m_ready = false;
    bool m_ended = false;
};

void PutBigEndian32(std::string& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<char>((value >> shift) & 0xff));
    }
}

// Writes length, type, body and CRC. `start` marks where the type begins, because the CRC covers
// type and body but not the length.
void PutChunk(std::string& out, const char (&type)[5], std::string_view body) {
    PutBigEndian32(out, static_cast<std::uint32_t>(body.size()));
    const std::size_t start = out.size();
    out.append(type, 4);
    out.append(body);
    PutBigEndian32(
        out, static_cast<std::uint32_t>(crc32(crc32(0L, Z_NULL, 0),
                                              reinterpret_cast<const Bytef*>(out.data() + start),
                                              static_cast<uInt>(out.size() - start))));
}

}  // namespace

std::string WritePngPixels(const PixelPicture& picture, bool withAlpha) {
    // Checking the vector size against width x height keeps the row loop from reading past the
    // pixels.
    if (picture.Empty() || picture.width > kMaxPngSide || picture.height > kMaxPngSide ||
        static_cast<long long>(picture.width) * picture.height > kMaxPngPixels ||
        picture.pixels.size() != static_cast<std::size_t>(picture.width) * picture.height) {
        return {};
    }
    const int channels = withAlpha ? 4 : 3;
    // Each row unfiltered (filter byte 0): the pictures written here are small heads and
    // caches, where a smaller file would not pay for the time.
    std::string rows;
    rows.reserve(static_cast<std::size_t>(picture.height) *
                 (1 + static_cast<std::size_t>(picture.width) * channels));
    for (int y = 0; y < picture.height; ++y) {
        rows.push_back('\0');
        const std::uint32_t* line =
            picture.pixels.data() + static_cast<std::size_t>(y) * picture.width;
        for (int x = 0; x < picture.width; ++x) {
            // Writes R, G, B and then optionally A from 0xAARRGGBB. The alpha is stored as the
            // pixel holds it, without any un-premultiplying.
            rows.push_back(static_cast<char>((line[x] >> 16) & 0xff));
            rows.push_back(static_cast<char>((line[x] >> 8) & 0xff));
            rows.push_back(static_cast<char>(line[x] & 0xff));
            if (withAlpha) {
                rows.push_back(static_cast<char>(line[x] >> 24));
            }
        }
    }
    // compressBound is the worst-case output size, so compress2 cannot run out of room; it then
    // sets `size` to the real length.
    uLongf size = compressBound(static_cast<uLong>(rows.size()));
    std::string compressed(size, '\0');
    if (compress2(reinterpret_cast<Bytef*>(compressed.data()), &size,
                  reinterpret_cast<const Bytef*>(rows.data()), static_cast<uLong>(rows.size()),
                  Z_DEFAULT_COMPRESSION) != Z_OK) {
        return {};
    }
    compressed.resize(size);
    std::string header;
    PutBigEndian32(header, static_cast<std::uint32_t>(picture.width));
    PutBigEndian32(header, static_cast<std::uint32_t>(picture.height));
    // Depth 8, colour type 6 (RGBA) or 2 (RGB), then compression, filter and interlace all 0.
    header += {8, static_cast<char>(withAlpha ? 6 : 2), 0, 0, 0};
    std::string png(reinterpret_cast<const char*>(kSignature), sizeof kSignature);
    PutChunk(png, "IHDR", header);
    PutChunk(png, "IDAT", compressed);
    PutChunk(png, "IEND", {});
    return png;
}

Result<PixelPicture> ReadPngPixels(std::string_view bytes, PngAlpha alpha) {
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    if (bytes.size() < sizeof kSignature || std::memcmp(data, kSignature, sizeof kSignature) != 0) {
        return MakeError("not a PNG file");
    }
    std::size_t at = sizeof kSignature;
    Header header;
    bool haveHeader = false;
    bool ended = false;
    std::vector<std::string_view> compressed;
    while (!ended) {
        // Each chunk has 12 framing bytes: length, type and CRC. `at` never exceeds the size, so
        // the subtraction cannot wrap.
        if (bytes.size() - at < 12) {
            return MakeError("PNG file cut short");
        }
        const std::uint32_t length = BigEndian32(data + at);
        const unsigned char* type = data + at + 4;
        // PNG caps chunk lengths at 2^31 - 1. Writing the bound as a subtraction avoids overflow
        // in at + 12 + length.
        if (length > 0x7fffffffu || bytes.size() - at - 12 < length) {
            return MakeError("PNG file cut short");
        }
        const unsigned char* body = type + 4;
        const std::uint32_t stored = BigEndian32(body + length);
        const uLong sum = crc32(crc32(0L, Z_NULL, 0), type, 4 + length);
        if (sum != stored) {
            return MakeError("PNG chunk checksum wrong",
                             std::string(reinterpret_cast<const char*>(type), 4));
        }
        const std::string_view name(reinterpret_cast<const char*>(type), 4);
        if (!haveHeader) {
            if (name != "IHDR") {
                return MakeError("PNG file without its header first");
            }
            Result<Header> read = ReadHeader(body, length);
            if (!read) {
                return read.GetError();
            }
            header = read.Value();
            haveHeader = true;
        } else if (name == "IDAT") {
            compressed.emplace_back(reinterpret_cast<const char*>(body), length);
        } else if (name == "IEND") {
            ended = true;
        } else if (name == "IHDR" || ((type[0] & 0x20) == 0 && name != "PLTE")) {
            // A second header, or a chunk this reader would have to understand.
            return MakeError("PNG chunk not read here", std::string(name));
        }
        at += 12 + static_cast<std::size_t>(length);
    }
    if (compressed.empty()) {
        return MakeError("PNG file without pixel data");
    }

    const std::size_t rowBytes = static_cast<std::size_t>(header.width) * header.channels;
    // Holds two rows, each preceded by its filter byte. `previous` starts as zeros, which is the
    // row above the first row that filters expect.
    std::vector<unsigned char> rows(2 * (rowBytes + 1), 0);
    unsigned char* previous = rows.data() + 1;
    unsigned char* current = rows.data() + rowBytes + 2;
    PixelPicture picture;
    picture.width = header.width;
    picture.height = header.height;
    picture.pixels.resize(static_cast<std::size_t>(header.width) * header.height);
    RowInflater inflater(compressed);
    for (int y = 0; y < header.height; ++y) {
        if (!inflater.Next(current - 1, rowBytes + 1)) {
            return MakeError("PNG pixel data broken or cut short", "row " + std::to_string(y));
        }
        // current[-1] is the filter byte that Next wrote just before the row.
        if (!Unfilter(current[-1], current, previous, rowBytes, header.channels)) {
            return MakeError("PNG row filter unknown", "row " + std::to_string(y));
        }
        std::uint32_t* out = picture.pixels.data() + static_cast<std::size_t>(y) * header.width;
        for (int x = 0; x < header.width; ++x) {
            const unsigned char* p = current + static_cast<std::size_t>(x) * header.channels;
            std::uint32_t r = p[0];
            std::uint32_t g = p[1];
            std::uint32_t b = p[2];
            const std::uint32_t a = header.channels == 4 ? p[3] : 255;
            // Example: r=200 and a=128 give (25600 + 127) / 255 = 100. A value of 255 is skipped
            // because the result would be unchanged.
            if (alpha == PngAlpha::Premultiplied && a != 255) {
                r = (r * a + 127) / 255;
                g = (g * a + 127) / 255;
                b = (b * a + 127) / 255;
            }
            out[x] = (a << 24) | (r << 16) | (g << 8) | b;
        }
        // The decoded row becomes the row above for the next pass. Its filter byte is overwritten
        // by the next Next call.
        std::swap(previous, current);
    }
    // Rejects streams with data past the last row, or streams that are cut or corrupt after it.
    if (!inflater.EndsNow()) {
        return MakeError("PNG pixel data longer than the picture or broken at its end");
    }
    return picture;
}

}  // namespace tavrin
