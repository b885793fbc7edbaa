#pragma once

#include <QImage>

#include <optional>
#include <string>
#include <string_view>

namespace tavrin {

// A rectangle of a picture, in pixels.
struct PictureRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// The picture blurred with StackBlur at `radius`, encoded as BMP. Only `rect` is blurred
// when given (its part inside the picture; a rectangle wholly outside blurs nothing),
// else the whole picture. Undecodable or empty input gives empty bytes. Pixels are
// blurred premultiplied, so transparent parts keep their colours. Any thread; the
// caller's bytes are left as they are (replace them with the result if wanted).
std::string BlurPicture(std::string_view picture, int radius = 10,
                        std::optional<PictureRect> rect = std::nullopt);

// The two halves around the blur, separate so that their cost can be measured:
// decoding to premultiplied 32-bit pixels (a null image when the bytes don't decode),
// and BMP encoding (empty bytes for a null image).
QImage DecodePictureForBlur(std::string_view picture);
std::string EncodeBmp(const QImage& image);

}  // namespace tavrin
