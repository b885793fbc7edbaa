#include "shell/effects/WindowBackground.h"

#include <QBuffer>
#include <QImageReader>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "shell/effects/StackBlur.h"

namespace tavrin {
namespace {

// How much larger than the window's covering size the picture is decoded and blurred: the
// final scaling then averages over at least two source pixels, as scaling the full-size
// picture down would.
constexpr double kDecodeMargin = 2.0;

}  // namespace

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
    if (full.isValid() && !full.isEmpty()) {
        const QSize cover = full.scaled(window, Qt::KeepAspectRatioByExpanding);
        const double factor =
            std::min(1.0, kDecodeMargin * static_cast<double>(cover.width()) / full.width());
        if (factor < 1.0) {
            decode = QSize(std::max(1, static_cast<int>(std::lround(full.width() * factor))),
                           std::max(1, static_cast<int>(std::lround(full.height() * factor))));
            reader.setScaledSize(decode);
        }
    }
    QImage image = reader.read();
    if (image.isNull()) {
        return {};
    }
    image = std::move(image).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // The radius as it would measure on the picture at its own size.
    const double scale = full.isValid() && full.width() > 0
                             ? static_cast<double>(image.width()) / full.width()
                             : 1.0;
    const int scaledRadius =
        radius > 0 ? std::max(1, static_cast<int>(std::lround(radius * scale))) : 0;
    StackBlur(reinterpret_cast<uint32_t*>(image.bits()), image.width(), image.height(),
              static_cast<int>(image.bytesPerLine() / 4), scaledRadius);
    // The window shows the picture opaque, as it always has: colours un-premultiplied, the
    // alpha channel dropped.
    image = std::move(image).convertToFormat(QImage::Format_RGB32);

    // Cover the window and cut the overflow evenly, as the frame used to when it painted;
    // the covering size is measured on the full picture, as it was then.
    const QSize cover = (full.isValid() && !full.isEmpty() ? full : image.size())
                            .scaled(window, Qt::KeepAspectRatioByExpanding);
    image = image.scaled(cover, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return image.copy((cover.width() - window.width()) / 2, (cover.height() - window.height()) / 2,
                      window.width(), window.height());
}

}  // namespace tavrin
