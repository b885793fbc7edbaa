// ReadPngPixels on any bytes. Properties: never a crash; a picture read has the size its
// header names, within the limits, with one pixel each; read premultiplied it has the same
// alpha as read straight, and no colour above its alpha.
#include "FuzzSupport.h"

#include "shell/effects/PngPixels.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string_view bytes = tavrin::fuzz::AsText(data, size);
    const tavrin::Result<tavrin::PixelPicture> straight = tavrin::ReadPngPixels(bytes);
    const tavrin::Result<tavrin::PixelPicture> premultiplied =
        tavrin::ReadPngPixels(bytes, tavrin::PngAlpha::Premultiplied);
    FUZZ_CHECK(straight.Ok() == premultiplied.Ok(), "one reading failed, the other not");
    if (!straight.Ok()) {
        FUZZ_CHECK(!straight.GetError().message.empty(), "an error without a reason");
        return 0;
    }
    const tavrin::PixelPicture& picture = straight.Value();
    FUZZ_CHECK(picture.width > 0 && picture.height > 0 && picture.width <= tavrin::kMaxPngSide &&
                   picture.height <= tavrin::kMaxPngSide &&
                   static_cast<long long>(picture.width) * picture.height <= tavrin::kMaxPngPixels,
               std::to_string(picture.width) + "x" + std::to_string(picture.height));
    FUZZ_CHECK(picture.pixels.size() == static_cast<std::size_t>(picture.width) * picture.height,
               "pixel count");
    const tavrin::PixelPicture& other = premultiplied.Value();
    FUZZ_CHECK(other.width == picture.width && other.height == picture.height &&
                   other.pixels.size() == picture.pixels.size(),
               "sizes differ");
    for (std::size_t i = 0; i < picture.pixels.size(); ++i) {
        const std::uint32_t alpha = other.pixels[i] >> 24;
        FUZZ_CHECK(alpha == picture.pixels[i] >> 24, "alpha changed");
        for (int shift = 0; shift < 24; shift += 8) {
            FUZZ_CHECK(((other.pixels[i] >> shift) & 0xff) <= alpha,
                       "colour above alpha at " + std::to_string(i));
        }
    }
    return 0;
}
