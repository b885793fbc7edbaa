/*
 * Computes SHA-1 incrementally. Update collects bytes into a 64-byte buffer and hands whole blocks
 * to the compression function picked in the constructor. Finish appends the padding and the
 * big-endian bit length through Update, then reads out the five state words. The compression is
 * either the portable routine here or the SHA-extension routine, and Sha1KernelRuns asks the
 * processor only once per process.
 */
#include "common/Sha1.h"

#include <cstring>

namespace tavrin {

namespace {

std::uint32_t RotateLeft(std::uint32_t value, int bits) {
    return (value << bits) | (value >> (32 - bits));
}

}  // namespace

namespace detail {

void Sha1BlocksPortable(std::uint32_t* state, const std::uint8_t* data, std::size_t count) {
    for (; count > 0; --count, data += 64) {
        std::uint32_t w[80];
        for (int i = 0; i < 16; ++i) {
            // Message words are read big-endian.
            w[i] = (std::uint32_t{data[4 * i]} << 24) | (std::uint32_t{data[4 * i + 1]} << 16) |
                   (std::uint32_t{data[4 * i + 2]} << 8) | std::uint32_t{data[4 * i + 3]};
        }
        for (int i = 16; i < 80; ++i) {
            w[i] = RotateLeft(w[i - 3] ^ w[i - 8] ^ w[i - 14] ^ w[i - 16], 1);
        }
        std::uint32_t a = state[0], b = state[1], c = state[2], d = state[3], e = state[4];
        // One loop per twenty-round stage, so no round asks which stage it is in.
        auto round = [&](std::uint32_t f, std::uint32_t k, std::uint32_t word) {
            const std::uint32_t next = RotateLeft(a, 5) + f + e + k + word;
            e = d;
            d = c;
            c = RotateLeft(b, 30);
            b = a;
            a = next;
        };
        for (int i = 0; i < 20; ++i) {
            round((b & c) | (~b & d), 0x5A827999u, w[i]);
        }
        for (int i = 20; i < 40; ++i) {
            round(b ^ c ^ d, 0x6ED9EBA1u, w[i]);
        }
        for (int i = 40; i < 60; ++i) {
            round((b & c) | (b & d) | (c & d), 0x8F1BBCDCu, w[i]);
        }
        for (int i = 60; i < 80; ++i) {
            round(b ^ c ^ d, 0xCA62C1D6u, w[i]);
        }
        state[0] += a;
        state[1] += b;
        state[2] += c;
        state[3] += d;
        state[4] += e;
    }
}

}  // namespace detail

bool Sha1KernelRuns(Sha1Kernel kernel) {
    if (kernel == Sha1Kernel::Portable) {
        return true;
    }
    // Cached on first use, so the processor is asked once; a null kernel pointer means the build
    // holds no SHA-extension routine.
    static const bool hasShaExtensions =
        detail::kSha1BlocksShaExtensions != nullptr && detail::ProcessorHasShaExtensions();
    return hasShaExtensions;
}

Sha1Kernel FastestSha1Kernel() {
    return Sha1KernelRuns(Sha1Kernel::ShaExtensions) ? Sha1Kernel::ShaExtensions
                                                     : Sha1Kernel::Portable;
}

// A request for ShaExtensions that cannot run here falls back to the portable kernel.
Sha1::Sha1(Sha1Kernel kernel)
    : m_blocks(kernel == Sha1Kernel::ShaExtensions && Sha1KernelRuns(kernel)
                   ? detail::kSha1BlocksShaExtensions
                   : &detail::Sha1BlocksPortable),
      m_state{0x67452301u, 0xEFCDAB89u, 0x98BADCFEu, 0x10325476u, 0xC3D2E1F0u} {}

void Sha1::Update(std::string_view bytes) {
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
    std::size_t size = bytes.size();
    m_length += size;
    // Bytes left over from an earlier call are topped up first; the buffer is compressed only once
    // it holds all 64 bytes, and otherwise the call ends here.
    if (m_buffered > 0) {
        const std::size_t take = std::min(size, m_buffer.size() - m_buffered);
        std::memcpy(m_buffer.data() + m_buffered, data, take);
        m_buffered += take;
        data += take;
        size -= take;
        if (m_buffered < m_buffer.size()) {
            return;
        }
        m_blocks(m_state.data(), m_buffer.data(), 1);
        m_buffered = 0;
    }
    // Whole blocks are compressed straight from the caller's bytes, and fewer than 64 remaining
    // bytes wait in the buffer.
    if (size >= 64) {
        m_blocks(m_state.data(), data, size / 64);
        data += size / 64 * 64;
        size %= 64;
    }
    if (size > 0) {
        std::memcpy(m_buffer.data(), data, size);
        m_buffered = size;
    }
}

std::array<std::uint8_t, 20> Sha1::Finish() {
    // Taken before padding, because the Update calls below also add to m_length.
    const std::uint64_t bits = m_length * 8;
    static const std::uint8_t kPad[64] = {0x80};
    // Pads to 56 bytes mod 64, leaving room for the 8-byte length: 60 buffered bytes get 60
    // padding bytes, which make 120, and the length makes 128, two blocks; 56 buffered bytes get
    // 64.
    const std::size_t padding = m_buffered < 56 ? 56 - m_buffered : 120 - m_buffered;
    Update(std::string_view(reinterpret_cast<const char*>(kPad), padding));
    std::uint8_t length[8];
    for (int i = 0; i < 8; ++i) {
        length[i] = static_cast<std::uint8_t>(bits >> (56 - 8 * i));
    }
    Update(std::string_view(reinterpret_cast<const char*>(length), 8));
    std::array<std::uint8_t, 20> digest{};
    for (int i = 0; i < 5; ++i) {
        for (int j = 0; j < 4; ++j) {
            digest[4 * i + j] = static_cast<std::uint8_t>(m_state[i] >> (24 - 8 * j));
        }
    }
    return digest;
}

std::string Sha1::FinishHex() {
    static const char kDigits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(40);
    // Each byte becomes two digits, high nibble first: 0xA5 gives "a5".
    for (std::uint8_t byte : Finish()) {
        hex += kDigits[byte >> 4];
        hex += kDigits[byte & 0x0F];
    }
    return hex;
}

std::string Sha1Hex(std::string_view bytes) {
    Sha1 sha;
    sha.Update(bytes);
    return sha.FinishHex();
}

}  // namespace tavrin
