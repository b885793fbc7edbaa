/*
 * Turns a player name from the service into the path of that player's cached skin. It refuses any
 * name that cannot stand as one plain file name in the assets folder. UnsafeNameReason runs its
 * checks in a fixed order and returns the text of the first one that fails. SkinCacheFile passes
 * that text on as the error, along with the name.
 */
#include "skin/SkinCache.h"

#include <array>
#include <string_view>

#include "common/Encoding.h"
#include "common/Text.h"

namespace tavrin {
namespace {

// Longest file name most file systems take, in bytes.
constexpr std::size_t kFileNameLimit = 255;

// The comparison ignores case, so "Con" and "NUL" count. COM and LPT are reserved only with a
// single digit from 1 to 9: "com1" is refused, while "com0" and "com10" are kept.
bool IsReservedDeviceName(const std::string& name) {
    static constexpr std::array<std::string_view, 4> kPlain = {"con", "prn", "aux", "nul"};
    const std::string lower = ToLowerAscii(name);
    for (std::string_view reserved : kPlain) {
        if (lower == reserved) {
            return true;
        }
    }
    return lower.size() == 4 && (StartsWith(lower, "com") || StartsWith(lower, "lpt")) &&
           lower[3] >= '1' && lower[3] <= '9';
}

// Why `name` cannot be a file name inside the assets folder, or empty when it can.
std::string UnsafeNameReason(const std::string& name) {
    // The 4 is the ".jpg" that SkinCacheFile appends. A 251-byte name gives a 255-byte file name
    // and passes; a 252-byte name is refused.
    if (name.size() + 4 > kFileNameLimit) {
        return "player name too long for a file name";
    }
    if (name.find("..") != std::string::npos) {
        return "player name holds \"..\"";
    }
    // These checks run byte by byte, so bytes of 0x80 and up pass here and are judged by the UTF-8
    // loop below.
    for (unsigned char c : name) {
        if (c < 0x20 || c == 0x7F) {
            return "player name holds a control character";
        }
        if (std::string_view("/\\:*?\"<>|").find(static_cast<char>(c)) != std::string_view::npos) {
            return "player name holds a character not allowed in file names";
        }
    }
    for (std::size_t position = 0; position < name.size();) {
        const Utf8Char character = DecodeUtf8(name, position);
        if (!character.valid) {
            return "player name is not UTF-8";
        }
        position += character.length;
    }
    if (IsReservedDeviceName(name)) {
        return "player name is a reserved device name";
    }
    return {};
}

}  // namespace

Result<std::string> SkinCacheFile(const std::string& gameDirectory, const std::string& playerName) {
    const std::string reason = UnsafeNameReason(playerName);
    if (!reason.empty()) {
        return MakeError(reason, playerName);
    }
    return gameDirectory + "/assets/" + playerName + ".jpg";
}

}  // namespace tavrin
