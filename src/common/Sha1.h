#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tavrin {

// How the 64-byte blocks are compressed: portable C++ everywhere, or the processor's SHA
// instructions (x86 SHA extensions) where it has them, several times faster, which matters
// when hundreds of megabytes are hashed as they download.
enum class Sha1Kernel { Portable, ShaExtensions };

// The fastest kernel this processor runs.
Sha1Kernel FastestSha1Kernel();
bool Sha1KernelRuns(Sha1Kernel kernel);

// The SHA-1 digest (FIPS 180-4), fed in pieces: the game's files are named and checked by
// their SHA-1, and a download is hashed as its bytes arrive. Our own small implementation, so
// that the core loads no crypto library for it. One object per stream; not shared between
// threads.
class Sha1 {
  public:
    // `kernel` must be one that runs here (Sha1KernelRuns).
    explicit Sha1(Sha1Kernel kernel = FastestSha1Kernel());
    void Update(std::string_view bytes);
    // The digest of everything fed so far; the object is spent afterwards.
    std::array<std::uint8_t, 20> Finish();
    // The digest as 40 lower-case hexadecimal digits; the object is spent afterwards.
    std::string FinishHex();

    using Blocks = void (*)(std::uint32_t* state, const std::uint8_t* data, std::size_t count);

  private:
    Blocks m_blocks;
    std::array<std::uint32_t, 5> m_state;
    std::array<std::uint8_t, 64> m_buffer{};
    std::size_t m_buffered = 0;
    std::uint64_t m_length = 0;
};

// The SHA-1 of `bytes` as 40 lower-case hexadecimal digits.
std::string Sha1Hex(std::string_view bytes);

namespace detail {
// Compress `count` consecutive 64-byte blocks into `state`.
void Sha1BlocksPortable(std::uint32_t* state, const std::uint8_t* data, std::size_t count);
// Null where the build cannot use the SHA extensions (not an x86 target).
extern const Sha1::Blocks kSha1BlocksShaExtensions;
bool ProcessorHasShaExtensions();
}  // namespace detail

}  // namespace tavrin
