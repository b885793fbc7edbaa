#pragma once

#include <QImage>

#include <string>

namespace tavrin {

// `text` as a QR code picture: dark modules on white with a quiet zone of four modules, each
// module `moduleSize` pixels square. Null when the text cannot be encoded.
QImage QrPicture(const std::string& text, int moduleSize);

}  // namespace tavrin
