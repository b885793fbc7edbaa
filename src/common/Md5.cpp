/*
 * Computes the MD5 digest of a whole byte string in one call. Md5Digest feeds each full 64-byte
 * block to ProcessBlock, then builds one or two padded tail blocks from the leftover bytes and the
 * bit length, and finally writes the four state words out little-endian. ProcessBlock mixes one
 * block into the shared four-word state. It uses the rotation table and the step constants, which
 * are computed once on the first call.
 */
#include "common/Md5.h"

#include <cmath>
#include <cstring>

namespace tavrin {

namespace {

// How far each of the 64 steps rotates: four rounds of four repeating amounts.
constexpr std::uint8_t kShift[64] = {
    7,  12, 17, 22, 7,  12, 17, 22, 7,  12, 17, 22, 7,  12, 17, 22, 5,  9,  14, 20, 5,  9,
    14, 20, 5,  9,  14, 20, 5,  9,  14, 20, 4,  11, 16, 23, 4,  11, 16, 23, 4,  11, 16, 23,
    4,  11, 16, 23, 6,  10, 15, 21, 6,  10, 15, 21, 6,  10, 15, 21, 6,  10, 15, 21,
};

// The step constants: the integer part of 2^32 * |sin(i + 1)|, which doubles give exactly.
struct StepConstants {
    std::uint32_t value[64];
    StepConstants() {
        for (int i = 0; i < 64; ++i) {
            value[i] =
                static_cast<std::uint32_t>(std::floor(std::fabs(std::sin(i + 1.0)) * 4294967296.0));
        }
    }
};

// kShift holds only values from 4 to 23, so n never reaches 0 or 32 here.
std::uint32_t RotateLeft(std::uint32_t x, unsigned n) {
    return (x << n) | (x >> (32 - n));
}

std::uint32_t LoadLittleEndian(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

void ProcessBlock(std::uint32_t state[4], const unsigned char* block, const std::uint32_t* k) {
    std::uint32_t words[16];
    for (int i = 0; i < 16; ++i) {
        words[i] = LoadLittleEndian(block + 4 * i);
    }
    std::uint32_t a = state[0];
    std::uint32_t b = state[1];
    std::uint32_t c = state[2];
    std::uint32_t d = state[3];
    // Each stage of sixteen steps reads the message words in its own order: step 17 uses word
    // (5*17+1)%16 = 6, step 33 uses (3*33+5)%16 = 8, and step 49 uses (7*49)%16 = 7.
    for (int i = 0; i < 64; ++i) {
        std::uint32_t f = 0;
        int g = 0;
        switch (i / 16) {
            case 0:
                f = (b & c) | (~b & d);
                g = i;
                break;
            case 1:
                f = (d & b) | (~d & c);
                g = (5 * i + 1) % 16;
                break;
            case 2:
                f = b ^ c ^ d;
                g = (3 * i + 5) % 16;
                break;
            default:
                f = c ^ (b | ~d);
                g = (7 * i) % 16;
                break;
        }
        // The sum uses the old a before the words shift one place, so b is the only word newly
        // computed in each step.
        f += a + k[i] + words[g];
        a = d;
        d = c;
        c = b;
        b += RotateLeft(f, kShift[i]);
    }
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
}

}  // namespace

std::array<std::uint8_t, 16> Md5Digest(std::string_view bytes) {
    // Built once on the first call, as a function-local static.
    static const StepConstants constants;
    std::uint32_t state[4] = {0x67452301u, 0xefcdab89u, 0x98badcfeu, 0x10325476u};
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    std::size_t left = bytes.size();
    for (; left >= 64; left -= 64, data += 64) {
        ProcessBlock(state, data, constants.value);
    }
    // The tail: the last bytes, a one bit, zeros up to 56 bytes of a block, then the length
    // in bits as a little-endian 64-bit number (one or two blocks).
    unsigned char tail[128] = {};
    std::memcpy(tail, data, left);
    tail[left] = 0x80;
    // With 55 bytes left, the marker sits at 55 and the length at 56..63, so one block is enough.
    // With 56 left, the marker is at 56 and the length must go to 120..127, which needs a second
    // block.
    const std::size_t tailSize = left < 56 ? 64 : 128;
    const std::uint64_t bits = static_cast<std::uint64_t>(bytes.size()) * 8u;
    for (int i = 0; i < 8; ++i) {
        tail[tailSize - 8 + i] = static_cast<unsigned char>(bits >> (8 * i));
    }
    for (std::size_t offset = 0; offset < tailSize; offset += 64) {
        ProcessBlock(state, tail + offset, constants.value);
    }
    std::array<std::uint8_t, 16> digest{};
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            digest[4 * i + j] = static_cast<std::uint8_t>(state[i] >> (8 * j));
        }
    }
    return digest;
}

}  // namespace tavrin
