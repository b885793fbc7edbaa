// BlurPicture on any bytes, radius and rectangle. Properties: undecodable input gives empty
// bytes; a decodable picture gives a BMP of the same size; never a crash.
#include "FuzzSupport.h"

#include "shell/effects/BlurPicture.h"

#include <QByteArray>
#include <QImage>

#include <cstring>
#include <optional>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    // Header: radius byte, flag byte, then four signed 16-bit numbers for the rectangle. The
    // radius is the program's own choice (never outside input), so it stays within -4 .. 506,
    // which covers both ways of dividing; larger radii only cost time in proportion.
    constexpr std::size_t kHeader = 10;
    if (size < kHeader) {
        return 0;
    }
    const int radius = static_cast<int>(data[0]) + (data[1] & 0x80 ? 255 : 0) - 4;
    std::optional<tavrin::PictureRect> rect;
    if (data[1] & 1) {
        int16_t numbers[4];
        std::memcpy(numbers, data + 2, sizeof numbers);
        rect = tavrin::PictureRect{numbers[0], numbers[1], numbers[2], numbers[3]};
    }
    const std::string_view picture = tavrin::fuzz::AsText(data + kHeader, size - kHeader);
    const QImage source = tavrin::DecodePictureForBlur(picture);
    // Large pictures only cost time here (the instrumented blur is a hundred times slower than
    // the real one); the blur's own tests and benchmarks cover full-screen sizes.
    if (static_cast<long long>(source.width()) * source.height() > (1 << 18)) {
        return 0;
    }
    const std::string blurred = tavrin::BlurPicture(picture, radius, rect);
    if (source.isNull()) {
        FUZZ_CHECK(blurred.empty(), "undecodable picture gave bytes");
        return 0;
    }
    QImage result;
    FUZZ_CHECK(
        result.loadFromData(
            QByteArray::fromRawData(blurred.data(), static_cast<int>(blurred.size())), "BMP"),
        "result is not a BMP");
    FUZZ_CHECK(result.size() == source.size(),
               std::to_string(result.width()) + "x" + std::to_string(result.height()));
    return 0;
}
