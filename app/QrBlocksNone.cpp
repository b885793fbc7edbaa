// A build without a QR library: the device login shows the link and the code as text only.
#include "QrBlocks.h"

namespace tavrin::cli {

std::string QrBlocks(const std::string&) {
    return {};
}

}  // namespace tavrin::cli
