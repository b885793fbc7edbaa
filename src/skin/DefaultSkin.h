#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace tavrin {

// The two default skins the game gives a player who has none of their own.
enum class DefaultSkin {
    Steve,
    Alex,
};

// Java's UUID.hashCode() of `uuid` written as 32 hexadecimal digits, with or without the
// dashes of the 8-4-4-4-12 form (either case): the most and least significant halves
// exclusive-ored, then the two 32-bit halves of that exclusive-ored. Nothing when the text is
// no UUID.
std::optional<std::int32_t> JavaUuidHashCode(std::string_view uuid);

// The default skin of the player `uuid`, chosen as the game chooses it: Alex when the UUID's
// Java hash code is odd, Steve when it is even. Steve for a text that is no UUID (no player
// is known). Free of pictures and windows, so the accounts can use it too.
DefaultSkin DefaultSkinForUuid(std::string_view uuid);

}  // namespace tavrin
