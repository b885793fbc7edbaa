// The AVX2 kernel: four pixels per position in two registers of eight 32-bit channel
// sums. This file alone is compiled with -mavx2 and runs only after the processor was
// checked; it holds only intrinsics and file-local helpers, so no shared (inline or
// template) function gets an AVX2 body that other files could end up calling.
#include "shell/effects/StackBlurKernels.h"

#include <immintrin.h>

namespace tavrin::stackblur {

namespace {

struct Pair {
    __m256i lo;  // pixels 0 and 1
    __m256i hi;  // pixels 2 and 3
};

// Two 8-byte loads widened straight from memory (the compiler folds them into the
// widening instruction).
inline Pair Unpack(const uint32_t* p) {
    return Pair{_mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p))),
                _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + 2)))};
}

inline void Add(Pair& sums, const Pair& p) {
    sums.lo = _mm256_add_epi32(sums.lo, p.lo);
    sums.hi = _mm256_add_epi32(sums.hi, p.hi);
}

inline void Sub(Pair& sums, const Pair& p) {
    sums.lo = _mm256_sub_epi32(sums.lo, p.lo);
    sums.hi = _mm256_sub_epi32(sums.hi, p.hi);
}

inline void AddWeighted(Pair& sums, const Pair& p, uint32_t weight) {
    const __m256i w = _mm256_set1_epi32(static_cast<int>(weight));
    sums.lo = _mm256_add_epi32(sums.lo, _mm256_mullo_epi32(p.lo, w));
    sums.hi = _mm256_add_epi32(sums.hi, _mm256_mullo_epi32(p.hi, w));
}

inline void Copy16(uint32_t* to, const uint32_t* from) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to),
                     _mm_loadu_si128(reinterpret_cast<const __m128i*>(from)));
}

}  // namespace

void BlurStripAvx2(uint32_t* base, std::ptrdiff_t step, int count, int radius, uint32_t* ring,
                   int ringRows, const Divisor& divisor) {
    const uint32_t r = static_cast<uint32_t>(radius);
    const int last = count - 1;
    const __m256i factor = _mm256_set1_epi32(static_cast<int>(divisor.multiplier));
    const __m128i shift = _mm_cvtsi32_si128(divisor.shift);

    Pair sum{_mm256_setzero_si256(), _mm256_setzero_si256()};
    Pair sumIn = sum;
    Pair sumOut = sum;
    Copy16(ring, base);
    const Pair first = Unpack(base);
    AddWeighted(sumOut, first, r + 1);
    AddWeighted(sum, first, (r + 1) * (r + 2) / 2);
    const int direct = radius < last ? radius : last;
    for (int i = 1; i <= direct; ++i) {
        const Pair p = Unpack(base + i * step);
        AddWeighted(sum, p, r + 1 - static_cast<uint32_t>(i));
        Add(sumIn, p);
    }
    if (radius > last) {
        const uint32_t beyond = r - static_cast<uint32_t>(last);
        const Pair p = Unpack(base + last * step);
        AddWeighted(sum, p, beyond * (beyond + 1) / 2);
        AddWeighted(sumIn, p, beyond);
    }

    // Pointers instead of indexes: the position leaving the window (in the ring), the one
    // entering it (clamped to the last), and the next one (saved to the ring).
    uint32_t* const ringEnd = ring + ringRows * 4;
    const uint32_t* oldest = ring;
    uint32_t* saved = ring + 4;
    uint32_t* out = base;
    const uint32_t* next = base + step;
    const int64_t firstAhead = static_cast<int64_t>(radius) + 1;
    const uint32_t* ahead = base + (firstAhead < last ? firstAhead : last) * step;
    // Steps before this one move `ahead` on; later ones keep it on the last position.
    const int64_t aheadMoves = last - firstAhead;
    for (int i = 0;; ++i) {
        const __m256i lo = _mm256_srl_epi32(_mm256_mullo_epi32(sum.lo, factor), shift);
        const __m256i hi = _mm256_srl_epi32(_mm256_mullo_epi32(sum.hi, factor), shift);
        // packus works per 128-bit half: the words come out as pixels 0, 2, 1, 3.
        const __m256i words =
            _mm256_permute4x64_epi64(_mm256_packus_epi32(lo, hi), _MM_SHUFFLE(3, 1, 2, 0));
        _mm_storeu_si128(
            reinterpret_cast<__m128i*>(out),
            _mm_packus_epi16(_mm256_castsi256_si128(words), _mm256_extracti128_si256(words, 1)));
        if (i == last) {
            break;
        }
        Sub(sum, sumOut);
        Sub(sumOut, Unpack(oldest));
        Add(sumIn, Unpack(ahead));
        Add(sum, sumIn);
        const __m128i nextRaw = _mm_loadu_si128(reinterpret_cast<const __m128i*>(next));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(saved), nextRaw);
        const Pair m{_mm256_cvtepu8_epi32(nextRaw),
                     _mm256_cvtepu8_epi32(_mm_srli_si128(nextRaw, 8))};
        Add(sumOut, m);
        Sub(sumIn, m);
        if (i >= radius) {
            oldest = oldest + 4 == ringEnd ? ring : oldest + 4;
        }
        saved = saved + 4 == ringEnd ? ring : saved + 4;
        if (i < aheadMoves) {
            ahead += step;
        }
        out += step;
        next += step;
    }
}

}  // namespace tavrin::stackblur
