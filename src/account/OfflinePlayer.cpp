/*
 * Offline-play helpers: a name check, the name-derived UUID, dash formatting and a random access
 * token. Hex renders bytes as lowercase digits, high nibble first, so 0xAB becomes "ab"; both the
 * UUID and the token use it.
 */
#include "account/OfflinePlayer.h"

#include "common/Md5.h"
#include "common/Text.h"

#include <array>
#include <cstdint>
#include <random>

namespace tavrin {
namespace {

constexpr char kHexDigits[] = "0123456789abcdef";

std::string Hex(const std::uint8_t* bytes, std::size_t count) {
    std::string text;
    text.reserve(count * 2);
    for (std::size_t i = 0; i < count; ++i) {
        text += kHexDigits[bytes[i] >> 4];
        text += kHexDigits[bytes[i] & 0x0F];
    }
    return text;
}

bool NameCharacter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

}  // namespace

OfflineNameCheck CheckOfflinePlayerName(std::string_view name) {
    // A blank-only name is Empty. A name with blanks around it is not trimmed, so it fails the
    // character test and is Unusual.
    if (TrimBlanks(name).empty()) {
        return OfflineNameCheck::Empty;
    }
    // Length counts bytes, so a name with characters beyond ASCII is measured in its encoded
    // bytes, and those bytes then fail NameCharacter.
    if (name.size() < 3 || name.size() > 16) {
        return OfflineNameCheck::Unusual;
    }
    for (char c : name) {
        if (!NameCharacter(c)) {
            return OfflineNameCheck::Unusual;
        }
    }
    return OfflineNameCheck::Usual;
}

std::string OfflinePlayerUuid(std::string_view name) {
    std::string bytes = "OfflinePlayer:";
    bytes.append(name);
    std::array<std::uint8_t, 16> digest = Md5Digest(bytes);
    digest[6] = static_cast<std::uint8_t>((digest[6] & 0x0F) | 0x30);  // version 3
    digest[8] = static_cast<std::uint8_t>((digest[8] & 0x3F) | 0x80);  // RFC 4122 variant
    return Hex(digest.data(), digest.size());
}

std::string DashedUuid(std::string_view undashed) {
    // Any length other than 32 is returned unchanged.
    if (undashed.size() != 32) {
        return std::string(undashed);
    }
    std::string text(undashed);
    // Inserting from the back keeps the earlier offsets valid: 32 digits become the 8-4-4-4-12
    // form of 36 characters.
    for (std::size_t at : {20, 16, 12, 8}) {
        text.insert(at, 1, '-');
    }
    return text;
}

std::string NewOfflineAccessToken() {
    // std::random_device reads the system's random source (getrandom on Linux, the system's
    // generator under Windows), never a seeded sequence another launch could repeat.
    std::random_device source;
    std::array<std::uint8_t, 16> bytes{};
    // Four 32-bit draws fill the 16 bytes, and each word is stored low byte first.
    for (std::size_t i = 0; i < bytes.size(); i += 4) {
        const std::uint32_t word = source();
        for (std::size_t k = 0; k < 4; ++k) {
            bytes[i + k] = static_cast<std::uint8_t>(word >> (8 * k));
        }
    }
    return Hex(bytes.data(), bytes.size());
}

}  // namespace tavrin
