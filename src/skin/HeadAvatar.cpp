/*
 * Decodes encoded pictures into 32-bit straight-alpha images and encodes results back to bytes
 * through in-memory buffers. Recolouring, cropping and head drawing each decode, work on the
 * pixels and encode. The head is drawn by DrawHeadPixels on a plain pixel array, which is copied
 * out of the decoded image and then back into a QImage.
 */
#include "skin/HeadAvatar.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>

#include <algorithm>

#include "skin/HeadPixels.h"

namespace tavrin {

namespace {

// The reader over a copy-free view of the caller's bytes, which must outlive it.
QImage Decode(std::string_view bytes, QByteArray* formatOut = nullptr) {
    if (bytes.empty()) {
        return {};
    }
    // fromRawData does not copy, so bytes must outlive data, buffer and reader.
    QByteArray data = QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    // Skins are PNG: named, the reader decodes them without first loading every picture
    // plugin to ask each whether it knows the bytes. Anything else is left to the reader.
    const bool png = bytes.substr(0, 8) == std::string_view("\x89PNG\r\n\x1a\n", 8);
    // The eight bytes compared are the PNG signature; only an input that starts with them is read
    // as PNG without probing.
    QImageReader reader(&buffer, png ? QByteArray("png") : QByteArray());
    reader.setAutoDetectImageFormat(!png);
    // The format is read before decoding: "png" when named, otherwise whatever the reader detects.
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

// Returns empty bytes when the writer fails, which callers use as their error signal.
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

// Compares the whole 32-bit value, alpha included, against the ARGB32 pixels from Decode.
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

}  // namespace

std::string ReplaceExactColor(std::string_view imageBytes, uint32_t fromColor, uint32_t toColor) {
    QImage image = Decode(imageBytes);
    if (image.isNull()) {
        return {};
    }
    ReplaceColorInPlace(image, fromColor, toColor);
    // The result is PNG whatever the input's format.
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
    // The source format is used only when a writer for it exists. If writing in it gives empty
    // bytes, the crop falls back to PNG.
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
    // An undecodable skin leaves this empty (width and height zero), and DrawHeadPixels then
    // returns a fully transparent square.
    ArgbPixels skin;
    const QImage decoded = Decode(skinBytes);
    if (!decoded.isNull()) {
        skin.width = decoded.width();
        skin.height = decoded.height();
        skin.pixels.reserve(static_cast<std::size_t>(skin.width) * skin.height);
        // Copies row by row because scan lines may carry padding beyond width pixels.
        for (int y = 0; y < skin.height; ++y) {
            const auto* line = reinterpret_cast<const uint32_t*>(decoded.constScanLine(y));
            skin.pixels.insert(skin.pixels.end(), line, line + skin.width);
        }
    }
    const ArgbPixels head = DrawHeadPixels(skin, size);
    QImage avatar(size, size, QImage::Format_ARGB32);
    // A null image here means the size x size picture could not be allocated.
    if (avatar.isNull()) {
        return {};
    }
    for (int y = 0; y < size; ++y) {
        // head.pixels is size x size, row-major, with no padding.
        std::copy_n(head.pixels.data() + static_cast<std::size_t>(y) * size, size,
                    reinterpret_cast<uint32_t*>(avatar.scanLine(y)));
    }
    return avatar;
}

std::string DrawHeadAvatar(std::string_view skinBytes, int size) {
    const QImage avatar = DrawHeadAvatarImage(skinBytes, size);
    if (avatar.isNull()) {
        return {};
    }
    // The picture is encoded as PNG, so its alpha channel is kept.
    return Encode(avatar, "png");
}

}  // namespace tavrin
