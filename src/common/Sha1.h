#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tavrin {

// The SHA-1 digest (FIPS 180-4), fed in pieces: the game's files are named and checked by
// their SHA-1, and a download is hashed as its bytes arrive. Our own small implementation, so
// that the core loads no crypto library for it. One object per stream; not shared between
// threads.
class Sha1 {
  public:
    Sha1();
    void Update(std::string_view bytes);
    // The digest of everything fed so far; the object is spent afterwards.
    std::array<std::uint8_t, 20> Finish();
    // The digest as 40 lower-case hexadecimal digits; the object is spent afterwards.
    std::string FinishHex();

  private:
    void Block(const std::uint8_t* block);

    std::array<std::uint32_t, 5> m_state;
    std::array<std::uint8_t, 64> m_buffer{};
    std::size_t m_buffered = 0;
    std::uint64_t m_length = 0;
};

// The SHA-1 of `bytes` as 40 lower-case hexadecimal digits.
std::string Sha1Hex(std::string_view bytes);

}  // namespace tavrin
