// Writes the window background that this front end makes from a picture, as raw pixels, so
// that a test can set it beside the other front end's for the same picture:
//   tavrin-background-dump PICTURE WIDTH HEIGHT RADIUS OUT
// OUT gets WIDTH x HEIGHT pixels, top row first, four bytes each in the order B, G, R, A.

#include <QByteArray>
#include <QFile>
#include <QImage>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "shell/effects/WindowBackground.h"

int main(int argc, char** argv) {
    if (argc != 6) {
        std::fprintf(stderr, "usage: tavrin-background-dump PICTURE WIDTH HEIGHT RADIUS OUT\n");
        return 2;
    }
    QFile in(QString::fromLocal8Bit(argv[1]));
    if (!in.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    const int width = std::atoi(argv[2]);
    const int height = std::atoi(argv[3]);
    const QImage background =
        tavrin::BlurredWindowBackground(in.readAll(), QSize(width, height), std::atoi(argv[4]));
    if (background.isNull() || background.width() != width || background.height() != height) {
        std::fprintf(stderr, "no background of %dx%d from %s\n", width, height, argv[1]);
        return 1;
    }
    const QImage pixels = background.convertToFormat(QImage::Format_ARGB32);
    QFile out(QString::fromLocal8Bit(argv[5]));
    if (!out.open(QIODevice::WriteOnly)) {
        return 1;
    }
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const char*>(pixels.constScanLine(y));
        if (out.write(row, static_cast<qint64>(width) * 4) != static_cast<qint64>(width) * 4) {
            return 1;
        }
    }
    return out.flush() ? 0 : 1;
}
