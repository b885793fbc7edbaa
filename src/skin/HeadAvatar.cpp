#include "skin/HeadAvatar.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>

namespace tavrin {

namespace {

struct SkinRect {
    int x;
    int y;
    int width;
    int height;
};

// The reader over a copy-free view of the caller's bytes, which must outlive it.
QImage Decode(std::string_view bytes, QByteArray* formatOut = nullptr) {
    if (bytes.empty()) {
        return {};
    }
    QByteArray data = QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    // Skins are PNG: named, the reader decodes them without first loading every picture
    // plugin to ask each whether it knows the bytes. Anything else is left to the reader.
    const bool png = bytes.substr(0, 8) == std::string_view("\x89PNG\r\n\x1a\n", 8);
    QImageReader reader(&buffer, png ? QByteArray("png") : QByteArray());
    reader.setAutoDetectImageFormat(!png);
    if (formatOut != nullptr) {
        *formatOut = reader.format();
    }
    QImage image = reader.read();
    if (image.isNull()) {
        return {};
    }
    // Straight alpha, 32 bits a pixel, pixels owned by the image (palette skins too).
    return image.convertToFormat(QImage::Format_ARGB32);
}

std::string Encode(const QImage& image, const QByteArray& format) {
    QByteArray encoded;
    QBuffer buffer(&encoded);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (!writer.write(image)) {
        return {};
    }
    return std::string(encoded.constData(), static_cast<std::size_t>(encoded.size()));
}

void ReplaceColorInPlace(QImage& image, uint32_t fromColor, uint32_t toColor) {
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<uint32_t*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (line[x] == fromColor) {
                line[x] = toColor;
            }
        }
    }
}

// The skin pixel at (x, y), transparent outside the skin.
uint32_t SkinPixel(const QImage& skin, int x, int y) {
    if (x < 0 || y < 0 || x >= skin.width() || y >= skin.height()) {
        return 0;
    }
    return reinterpret_cast<const uint32_t*>(skin.constScanLine(y))[x];
}

// Source over destination, both straight alpha.
uint32_t BlendOver(uint32_t source, uint32_t destination) {
    const uint32_t sourceAlpha = source >> 24;
    if (sourceAlpha == 255) {
        return source;
    }
    if (sourceAlpha == 0) {
        return destination;
    }
    const uint32_t destinationAlpha = destination >> 24;
    // Premultiplied values scaled by 255: colour * alpha.
    const uint32_t keep = destinationAlpha * (255 - sourceAlpha);  // destination's share * 255
    const uint32_t outAlpha255 = sourceAlpha * 255 + keep;         // out alpha * 255
    uint32_t result = ((outAlpha255 + 127) / 255) << 24;
    for (int shift = 0; shift <= 16; shift += 8) {
        const uint32_t s = (source >> shift) & 0xFF;
        const uint32_t d = (destination >> shift) & 0xFF;
        const uint32_t numerator = s * sourceAlpha * 255 + d * keep;
        result |= ((numerator + outAlpha255 / 2) / outAlpha255) << shift;
    }
    return result;
}

// Draws `rect` of the skin onto the square area (left, top, side) of the avatar by
// nearest-neighbour blocks: destination offset d maps to source offset floor(d * w / side).
void DrawLayer(QImage& avatar, const QImage& skin, SkinRect rect, int left, int top, int side) {
    if (rect.width <= 0 || rect.height <= 0 || side <= 0) {
        return;
    }
    for (int dy = 0; dy < side; ++dy) {
        auto* line = reinterpret_cast<uint32_t*>(avatar.scanLine(top + dy));
        const int sy = rect.y + static_cast<int>(static_cast<long long>(dy) * rect.height / side);
        for (int dx = 0; dx < side; ++dx) {
            const int sx =
                rect.x + static_cast<int>(static_cast<long long>(dx) * rect.width / side);
            line[left + dx] = BlendOver(SkinPixel(skin, sx, sy), line[left + dx]);
        }
    }
}

// A rectangle given in the 64-pixel-wide layout, scaled to a skin `width` pixels wide.
SkinRect ScaledRect(int x, int y, int side, int width) {
    const auto scale = [width](int v) {
        return static_cast<int>(static_cast<long long>(v) * width / 64);
    };
    return SkinRect{scale(x), scale(y), scale(x + side) - scale(x), scale(y + side) - scale(y)};
}

}  // namespace

std::string ReplaceExactColor(std::string_view imageBytes, uint32_t fromColor, uint32_t toColor) {
    QImage image = Decode(imageBytes);
    if (image.isNull()) {
        return {};
    }
    ReplaceColorInPlace(image, fromColor, toColor);
    return Encode(image, "png");
}

std::string CropImage(std::string_view imageBytes, int x, int y, int width, int height) {
    if (width <= 0 || height <= 0) {
        return {};
    }
    QByteArray format;
    const QImage image = Decode(imageBytes, &format);
    if (image.isNull()) {
        return {};
    }
    // QImage::copy fills what lies outside the image with 0: transparent.
    const QImage cropped = image.copy(x, y, width, height);
    if (cropped.isNull()) {
        return {};
    }
    if (!format.isEmpty() && QImageWriter::supportedImageFormats().contains(format)) {
        std::string encoded = Encode(cropped, format);
        if (!encoded.empty()) {
            return encoded;
        }
    }
    return Encode(cropped, "png");
}

QImage DrawHeadAvatarImage(std::string_view skinBytes, int size) {
    if (size <= 0) {
        return {};
    }
    QImage avatar(size, size, QImage::Format_ARGB32);
    if (avatar.isNull()) {
        return {};
    }
    avatar.fill(0);

    QImage skin = Decode(skinBytes);
    if (!skin.isNull()) {
        // Opaque black stays visible: without the key it could pass for background.
        ReplaceColorInPlace(skin, 0xFF000000u, 0xFF010101u);
        const int inset = static_cast<int>(size * 0.1);
        const int side = static_cast<int>(size * 0.8);
        DrawLayer(avatar, skin, ScaledRect(8, 8, 8, skin.width()), inset, inset, side);
        DrawLayer(avatar, skin, ScaledRect(40, 8, 8, skin.width()), 0, 0, size);
    }
    return avatar;
}

std::string DrawHeadAvatar(std::string_view skinBytes, int size) {
    const QImage avatar = DrawHeadAvatarImage(skinBytes, size);
    if (avatar.isNull()) {
        return {};
    }
    return Encode(avatar, "png");
}

}  // namespace tavrin
