#include "shell/QrPicture.h"

#include <qrencode.h>

#include <QColor>
#include <QPainter>

#include <memory>

namespace tavrin {

QImage QrPicture(const std::string& text, int moduleSize) {
    std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeString8bit(text.c_str(), 0, QR_ECLEVEL_M), &QRcode_free);
    if (!code || moduleSize <= 0) {
        return {};
    }
    constexpr int kQuiet = 4;  // what readers expect around the code
    const int width = code->width;
    const int side = (width + 2 * kQuiet) * moduleSize;
    QImage picture(side, side, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    for (int row = 0; row < width; ++row) {
        for (int column = 0; column < width; ++column) {
            // A module is dark when the lowest bit of its byte is set.
            if ((code->data[row * width + column] & 1) != 0) {
                painter.fillRect((column + kQuiet) * moduleSize, (row + kQuiet) * moduleSize,
                                 moduleSize, moduleSize, Qt::black);
            }
        }
    }
    return picture;
}

}  // namespace tavrin
