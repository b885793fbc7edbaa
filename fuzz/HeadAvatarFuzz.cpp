// DrawHeadAvatar on any bytes and sizes. Properties: a positive size always gives a PNG of
// exactly size x size pixels (transparent for undecodable input), never a crash; other
// sizes give empty bytes.
#include "FuzzSupport.h"

#include "skin/HeadAvatar.h"

#include <QByteArray>
#include <QImage>

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size < 1) {
        return 0;
    }
    // The first byte picks the avatar size (-8 .. 247), the rest is the skin.
    const int side = static_cast<int>(data[0]) - 8;
    const std::string_view skin = tavrin::fuzz::AsText(data + 1, size - 1);
    const std::string avatar = tavrin::DrawHeadAvatar(skin, side);
    if (side <= 0) {
        FUZZ_CHECK(avatar.empty(), std::to_string(side));
        return 0;
    }
    QImage image;
    FUZZ_CHECK(image.loadFromData(
                   QByteArray::fromRawData(avatar.data(), static_cast<int>(avatar.size())), "PNG"),
               "avatar is not a PNG");
    FUZZ_CHECK(image.width() == side && image.height() == side,
               std::to_string(image.width()) + "x" + std::to_string(image.height()));
    return 0;
}
