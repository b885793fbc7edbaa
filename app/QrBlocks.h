#pragma once

#include <string>

namespace tavrin::cli {

// `text` as a QR code drawn with text blocks ("█", "▀", "▄", spaces), two rows of modules per
// line, dark modules dark on a light terminal and with a quiet zone of two modules; empty when
// the text cannot be encoded.
std::string QrBlocks(const std::string& text);

}  // namespace tavrin::cli
