#include "QrBlocks.h"

#include <qrencode.h>

#include <memory>

namespace tavrin::cli {

std::string QrBlocks(const std::string& text) {
    std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeString8bit(text.c_str(), 0, QR_ECLEVEL_L), &QRcode_free);
    if (!code) {
        return {};
    }
    const int width = code->width;
    constexpr int kQuiet = 2;
    // A module is dark when the lowest bit of its byte is set; outside the code it is light.
    const auto dark = [&](int row, int column) {
        row -= kQuiet;
        column -= kQuiet;
        if (row < 0 || column < 0 || row >= width || column >= width) {
            return false;
        }
        return (code->data[row * width + column] & 1) != 0;
    };
    // Terminals mostly draw light text on dark ground: a light module is a block, so the
    // code reads the right way round there.
    std::string out;
    const int size = width + 2 * kQuiet;
    for (int row = 0; row < size; row += 2) {
        for (int column = 0; column < size; ++column) {
            const bool top = !dark(row, column);
            const bool bottom = row + 1 < size ? !dark(row + 1, column) : false;
            out += top && bottom ? "█" : top ? "▀" : bottom ? "▄" : " ";
        }
        out += '\n';
    }
    return out;
}

}  // namespace tavrin::cli
