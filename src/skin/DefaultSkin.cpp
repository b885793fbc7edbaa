/*
 * Reads a UUID as 32 hexadecimal digits, skipping the four dashes when the text has 36 characters,
 * into two 64-bit halves. It folds them to 32 bits, and DefaultSkinForUuid picks Alex or Steve
 * from the lowest bit of the result.
 */
#include "skin/DefaultSkin.h"

namespace tavrin {
namespace {

int HexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

}  // namespace

std::optional<std::int32_t> JavaUuidHashCode(std::string_view uuid) {
    // Where the dashes of the long form stand.
    constexpr std::size_t kDashes[] = {8, 13, 18, 23};
    const bool dashed = uuid.size() == 36;
    if (!dashed && uuid.size() != 32) {
        return std::nullopt;
    }
    std::uint64_t halves[2] = {0, 0};
    int digits = 0;
    for (std::size_t i = 0; i < uuid.size(); ++i) {
        // In the 32-character form a dash is rejected by HexValue instead.
        if (dashed && (i == kDashes[0] || i == kDashes[1] || i == kDashes[2] || i == kDashes[3])) {
            if (uuid[i] != '-') {
                return std::nullopt;
            }
            continue;
        }
        const int value = HexValue(uuid[i]);
        if (value < 0) {
            return std::nullopt;
        }
        // Digits 0-15 fill halves[0] and digits 16-31 fill halves[1]; sixteen 4-bit shifts fill 64
        // bits exactly.
        std::uint64_t& half = halves[digits / 16];
        half = (half << 4) | static_cast<std::uint64_t>(value);
        ++digits;
    }
    const std::uint64_t hilo = halves[0] ^ halves[1];
    const auto folded = static_cast<std::uint32_t>(hilo >> 32) ^ static_cast<std::uint32_t>(hilo);
    return static_cast<std::int32_t>(folded);
}

DefaultSkin DefaultSkinForUuid(std::string_view uuid) {
    const std::optional<std::int32_t> hash = JavaUuidHashCode(uuid);
    // Text that does not parse gives Steve.
    return hash && (*hash & 1) != 0 ? DefaultSkin::Alex : DefaultSkin::Steve;
}

}  // namespace tavrin
