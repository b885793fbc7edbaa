/*
 * Decodes a picture into premultiplied 32-bit pixels, blurs all of it or one rectangle in place
 * with StackBlur, and encodes the result as BMP. The rectangle is clipped to the picture first,
 * and StackBlur gets a pointer to the rectangle's first pixel with the row stride, so it works
 * directly in the image's memory. Decoding and encoding are separate functions that BlurPicture
 * calls in that order.
 */
#include "shell/effects/BlurPicture.h"

#include "shell/effects/StackBlur.h"

#include <QBuffer>
#include <QByteArray>

#include <algorithm>

namespace tavrin {

QImage DecodePictureForBlur(std::string_view picture) {
    if (picture.empty()) {
        return {};
    }
    // fromRawData does not copy, so the bytes stay the caller's and are valid only during this
    // call.
    const QByteArray bytes =
        QByteArray::fromRawData(picture.data(), static_cast<qsizetype>(picture.size()));
    QImage image = QImage::fromData(bytes);
    if (image.isNull()) {
        return {};
    }
    // fromData may keep pointing into `bytes` for some formats; the conversion makes the
    // pixels the image's own.
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

std::string EncodeBmp(const QImage& image) {
    if (image.isNull()) {
        return {};
    }
    QByteArray encoded;
    QBuffer buffer(&encoded);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "BMP")) {
        return {};
    }
    return std::string(encoded.constData(), static_cast<std::size_t>(encoded.size()));
}

std::string BlurPicture(std::string_view picture, int radius, std::optional<PictureRect> rect) {
    QImage image = DecodePictureForBlur(picture);
    if (image.isNull()) {
        return {};
    }
    PictureRect area{0, 0, image.width(), image.height()};
    if (rect) {
        // Only the part of the rectangle that lies on the picture.
        const long long left = std::max<long long>(rect->x, 0);
        const long long top = std::max<long long>(rect->y, 0);
        const long long right = std::min<long long>(
            static_cast<long long>(rect->x) + std::max(rect->width, 0), image.width());
        const long long bottom = std::min<long long>(
            static_cast<long long>(rect->y) + std::max(rect->height, 0), image.height());
        area = PictureRect{static_cast<int>(left), static_cast<int>(top),
                           static_cast<int>(std::max<long long>(right - left, 0)),
                           static_cast<int>(std::max<long long>(bottom - top, 0))};
    }
    if (area.width > 0 && area.height > 0) {
        // The stride is counted in pixels, as each premultiplied pixel takes four bytes.
        const int stride = static_cast<int>(image.bytesPerLine() / 4);
        auto* first = reinterpret_cast<uint32_t*>(image.scanLine(area.y)) + area.x;
        StackBlur(first, area.width, area.height, stride, radius);
    }
    // An empty area leaves the pixels as decoded, so the picture comes back unblurred as BMP.
    return EncodeBmp(image);
}

}  // namespace tavrin
