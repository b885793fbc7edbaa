// Inflating an entry in one piece where libdeflate is not built (Windows): zlib's streaming
// inflate does the same work, with the same checks of size and CRC-32.
#include "launch/ZipArchive.h"

#include <zlib.h>

#include <algorithm>

namespace tavrin {

std::uint32_t ZipArchive::Crc32(std::uint32_t crc, const void* data, std::size_t size) {
    const auto* bytes = static_cast<const Bytef*>(data);
    while (size > 0) {
        uInt piece = static_cast<uInt>(std::min<std::size_t>(size, 1u << 30));
        crc = static_cast<std::uint32_t>(::crc32(crc, bytes, piece));
        bytes += piece;
        size -= piece;
    }
    return crc;
}

void ZipArchive::DecompressorFree::operator()(libdeflate_decompressor* /*never made*/) const {}

Result<void> ZipArchive::InflateWhole(const ZipEntry& entry, std::uint64_t offset,
                                      const std::function<bool(const char*, std::size_t)>& sink) {
    return InflateStreamed(entry, offset, sink);
}

}  // namespace tavrin
