#include "shell/effects/WindowBackground.h"

#include <QBuffer>
#include <QImageReader>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "shell/effects/CoverPicture.h"
#include "shell/effects/StackBlur.h"

namespace tavrin {
QImage BlurredWindowBackground(const QByteArray& source, QSize window, int radius) {
    if (source.isEmpty() || window.isEmpty()) {
        return {};
    }
    QByteArray bytes = source;  // shares the caller's data; the buffer only reads it
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(false);  // as QImage::fromData reads it
    const QSize full = reader.size();
    QSize decode = full;
    const PictureSize windowSize{window.width(), window.height()};
    if (full.isValid() && !full.isEmpty()) {
        const PictureSize blurSize = BlurSize({full.width(), full.height()}, windowSize);
        if (blurSize.width != full.width() || blurSize.height != full.height()) {
            decode = QSize(blurSize.width, blurSize.height);
            reader.setScaledSize(decode);
        }
    }
    QImage image = reader.read();
    if (image.isNull()) {
        return {};
    }
    image = std::move(image).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // The radius as it would measure on the picture at its own size.
    const int scaledRadius = BlurRadiusAt(radius, image.width(), full.isValid() ? full.width() : 0);
    StackBlur(reinterpret_cast<uint32_t*>(image.bits()), image.width(), image.height(),
              static_cast<int>(image.bytesPerLine() / 4), scaledRadius);
    // The window shows the picture opaque, as it always has: colours un-premultiplied, the
    // alpha channel dropped.
    image = std::move(image).convertToFormat(QImage::Format_RGB32);

    // Cover the window and cut the overflow evenly, as the frame used to when it painted;
    // the covering size is measured on the full picture, as it was then.
    const QSize measured = full.isValid() && !full.isEmpty() ? full : image.size();
    const PictureSize cover = CoveringSize({measured.width(), measured.height()}, windowSize);
    const PicturePoint origin = CutOrigin(cover, windowSize);
    image =
        image.scaled(cover.width, cover.height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return image.copy(origin.x, origin.y, window.width(), window.height());
}

}  // namespace tavrin
