#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace tavrin {

// The MD5 digest (RFC 1321) of `bytes`. Only a check tag of the remembered password is made
// with it, never anything that must resist an attacker; it is our own small implementation so
// that the core loads no crypto library for it.
std::array<std::uint8_t, 16> Md5Digest(std::string_view bytes);

}  // namespace tavrin
