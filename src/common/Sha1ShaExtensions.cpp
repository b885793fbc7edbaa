#include "common/Sha1.h"

// The block compression with the x86 SHA extensions (SHA1RNDS4, SHA1NEXTE, SHA1MSG1/2). Only
// this function is built for those instructions, so the program still runs on processors
// without them; FastestSha1Kernel asks the processor before it is chosen.
#if defined(__x86_64__) || defined(__i386__)

#include <cpuid.h>
#include <immintrin.h>

namespace tavrin::detail {

namespace {

#define TAVRIN_SHA_TARGET __attribute__((target("sha,sse4.1")))

// Four rounds: `e` holds the group's message words plus E; the round function is the one of
// the twenty-round stage (0..3).
template <int Stage>
TAVRIN_SHA_TARGET inline __m128i Rounds(__m128i abcd, __m128i e) {
    return _mm_sha1rnds4_epu32(abcd, e, Stage);
}

// The message words of group g (rounds 4g..4g+3), kept in m[g % 4]; those of g >= 4 come from
// the four groups before: W[t] = rol1(W[t-3] ^ W[t-8] ^ W[t-14] ^ W[t-16]).
TAVRIN_SHA_TARGET inline __m128i Message(__m128i* m, int g) {
    if (g >= 4) {
        m[g % 4] = _mm_sha1msg2_epu32(
            _mm_xor_si128(_mm_sha1msg1_epu32(m[g % 4], m[(g + 1) % 4]), m[(g + 2) % 4]),
            m[(g + 3) % 4]);
    }
    return m[g % 4];
}

TAVRIN_SHA_TARGET void Blocks(std::uint32_t* state, const std::uint8_t* data, std::size_t count) {
    // Lane 3 holds A (and the first message word), so words and state are reversed on load.
    const __m128i reverseBytes = _mm_set_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    __m128i abcd =
        _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(state)), 0x1B);
    __m128i e0 = _mm_set_epi32(static_cast<int>(state[4]), 0, 0, 0);
    for (; count > 0; --count, data += 64) {
        const __m128i abcdBefore = abcd;
        const __m128i eBefore = e0;
        __m128i m[4];
        for (int i = 0; i < 4; ++i) {
            m[i] = _mm_shuffle_epi8(
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + 16 * i)), reverseBytes);
        }
        // E of each group after the first is A of four rounds earlier, rotated (SHA1NEXTE).
        __m128i previous = abcd;
        abcd = Rounds<0>(abcd, _mm_add_epi32(e0, Message(m, 0)));
        for (int g = 1; g < 5; ++g) {
            const __m128i e = _mm_sha1nexte_epu32(previous, Message(m, g));
            previous = abcd;
            abcd = Rounds<0>(abcd, e);
        }
        for (int g = 5; g < 10; ++g) {
            const __m128i e = _mm_sha1nexte_epu32(previous, Message(m, g));
            previous = abcd;
            abcd = Rounds<1>(abcd, e);
        }
        for (int g = 10; g < 15; ++g) {
            const __m128i e = _mm_sha1nexte_epu32(previous, Message(m, g));
            previous = abcd;
            abcd = Rounds<2>(abcd, e);
        }
        for (int g = 15; g < 20; ++g) {
            const __m128i e = _mm_sha1nexte_epu32(previous, Message(m, g));
            previous = abcd;
            abcd = Rounds<3>(abcd, e);
        }
        e0 = _mm_sha1nexte_epu32(previous, eBefore);
        abcd = _mm_add_epi32(abcd, abcdBefore);
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(state), _mm_shuffle_epi32(abcd, 0x1B));
    state[4] = static_cast<std::uint32_t>(_mm_extract_epi32(e0, 3));
}

}  // namespace

const Sha1::Blocks kSha1BlocksShaExtensions = &Blocks;

// Asked of the processor itself: not every compiler's __builtin_cpu_supports knows "sha".
bool ProcessorHasShaExtensions() {
    constexpr unsigned kSsse3 = 1u << 9;   // leaf 1, ECX
    constexpr unsigned kSse41 = 1u << 19;  // leaf 1, ECX
    constexpr unsigned kSha = 1u << 29;    // leaf 7 sub-leaf 0, EBX
    unsigned a = 0, b = 0, c = 0, d = 0;
    if (__get_cpuid_max(0, nullptr) < 7 || !__get_cpuid(1, &a, &b, &c, &d) || (c & kSsse3) == 0 ||
        (c & kSse41) == 0) {
        return false;
    }
    __cpuid_count(7, 0, a, b, c, d);
    return (b & kSha) != 0;
}

}  // namespace tavrin::detail

#else

namespace tavrin::detail {
const Sha1::Blocks kSha1BlocksShaExtensions = nullptr;
bool ProcessorHasShaExtensions() {
    return false;
}
}  // namespace tavrin::detail

#endif
