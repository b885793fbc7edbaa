/*
 * Turns a password into stored text and back. Each byte is XORed with a fixed constant and written
 * as two upper-case hex digits, then a nine-character tag cut from the MD5 digest of the key is
 * appended. Unscrambling recomputes the tag from the key and decodes only when the stored text
 * ends with it; otherwise the result is empty.
 */
#include "settings/PasswordScrambler.h"

#include "common/Md5.h"

#ifndef TAVRIN_PASSWORD_KEY
#error "TAVRIN_PASSWORD_KEY must be defined by the build"
#endif

namespace tavrin {
namespace {

// Both fixed for good: stored passwords must stay readable across versions.
constexpr unsigned char kScramblingConstant = 0x5A;
constexpr std::size_t kTagPosition = 12;  // characters 12..20 of the 32-digit digest
constexpr std::size_t kTagLength = 9;

constexpr char kUpperHex[] = "0123456789ABCDEF";

int HexDigitValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return -1;
}

}  // namespace

std::string PasswordCheckTag(std::string_view key) {
    std::string hex;
    for (std::uint8_t byte : Md5Digest(key)) {
        hex += kUpperHex[byte >> 4];
        hex += kUpperHex[byte & 0x0F];
    }
    // The lower-case digest upper-cased is the upper-case digest.
    return hex.substr(kTagPosition, kTagLength);
}

std::string ScramblePassword(std::string_view password, std::string_view key) {
    std::string out;
    out.reserve(password.size() * 2 + kTagLength);
    for (char c : password) {
        // For example 'A' (0x41) XOR 0x5A gives 0x1B, written "1B"; the output is twice the
        // password's length plus the tag.
        unsigned char byte = static_cast<unsigned char>(c) ^ kScramblingConstant;
        out += kUpperHex[byte >> 4];
        out += kUpperHex[byte & 0x0F];
    }
    out += PasswordCheckTag(key);
    return out;
}

std::string UnscramblePassword(std::string_view stored, std::string_view key) {
    std::string tag = PasswordCheckTag(key);
    // A stored text shorter than the tag keeps its whole length as the tail, which cannot equal
    // the nine-character tag, so it gives an empty password.
    std::size_t tail = stored.size() < kTagLength ? stored.size() : kTagLength;
    if (stored.substr(stored.size() - tail) != tag) {
        return {};
    }
    std::string_view hex = stored.substr(0, stored.size() - tail);
    std::string password;
    for (std::size_t at = 0; at < hex.size(); at += 2) {
        unsigned value = 0;
        // Digits are read in pairs; a character that is not a hex digit adds nothing, and an odd
        // last digit is decoded alone, so "1" gives 0x01 XOR 0x5A.
        for (std::size_t i = at; i < at + 2 && i < hex.size(); ++i) {
            int digit = HexDigitValue(hex[i]);
            if (digit >= 0) {
                value = value * 16 + static_cast<unsigned>(digit);
            }
        }
        char byte = static_cast<char>((value & 0xFF) ^ kScramblingConstant);
        // A pair that decodes to zero, such as "5A", ends the password there.
        if (byte == '\0') {
            break;
        }
        password += byte;
    }
    return password;
}

// The key comes from TAVRIN_PASSWORD_KEY, which the build must define or this file does not
// compile.
std::string DefaultPasswordKey() {
    return TAVRIN_PASSWORD_KEY;
}

}  // namespace tavrin
