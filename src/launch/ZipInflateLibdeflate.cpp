// Inflating an entry in one piece with libdeflate (Linux): several times faster than zlib for
// the small entries jars are made of.
#include "launch/ZipArchive.h"

#include <libdeflate.h>

namespace tavrin {

// Passes the running value through, so a CRC-32 can be built over pieces by feeding each result
// into the next call, starting from 0.
std::uint32_t ZipArchive::Crc32(std::uint32_t crc, const void* data, std::size_t size) {
    return static_cast<std::uint32_t>(libdeflate_crc32(crc, data, size));
}

// Deleter that lets the member unique_ptr free the decompressor it holds.
void ZipArchive::DecompressorFree::operator()(libdeflate_decompressor* decompressor) const {
    libdeflate_free_decompressor(decompressor);
}

// Reads the whole compressed entry at `offset` into a reused member buffer. Inflates it in one
// call into a second member buffer sized from the entry's recorded size, checks size and CRC-32,
// then hands the bytes to `sink` once; the next call overwrites both buffers.
Result<void> ZipArchive::InflateWhole(const ZipEntry& entry, std::uint64_t offset,
                                      const std::function<bool(const char*, std::size_t)>& sink) {
    m_compressed.resize(static_cast<std::size_t>(entry.compressedSize));
    if (!ReadAt(offset, m_compressed.data(), m_compressed.size())) {
        return MakeError("the entry cannot be read: " + entry.name, m_path);
    }
    // Allocated on first use and kept for the entries that follow.
    if (!m_decompressor) {
        m_decompressor.reset(libdeflate_alloc_decompressor());
        if (!m_decompressor) {
            return MakeError("no memory to inflate: " + entry.name, m_path);
        }
    }
    m_inflated.resize(static_cast<std::size_t>(entry.size));
    std::size_t actual = 0;
    if (libdeflate_deflate_decompress(m_decompressor.get(), m_compressed.data(),
                                      m_compressed.size(), m_inflated.data(), m_inflated.size(),
                                      &actual) != LIBDEFLATE_SUCCESS ||
        actual != entry.size) {
        return MakeError("damaged entry (it does not inflate to its size): " + entry.name, m_path);
    }
    if (libdeflate_crc32(0, m_inflated.data(), m_inflated.size()) != entry.crc) {
        return MakeError("damaged entry (CRC-32 differs): " + entry.name, m_path);
    }
    if (!sink(m_inflated.data(), m_inflated.size())) {
        return MakeError("the entry's bytes were not taken: " + entry.name, m_path);
    }
    return {};
}

}  // namespace tavrin
