// The SSE2 kernel: four pixels per position, one register of four 32-bit channel sums
// per pixel. SSE2 has no 32-bit low multiply, so products come from two 32x32->64
// multiplies (even and odd lanes); all products of the classic path fit 32 bits.
// Only intrinsics and file-local helpers here, nothing shared with other files.
#include "shell/effects/StackBlurKernels.h"

#include <emmintrin.h>

namespace tavrin::stackblur {

namespace {

struct Quad {
    __m128i px[4];
};

inline Quad Unpack(const uint32_t* p) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i raw = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i lo = _mm_unpacklo_epi8(raw, zero);
    const __m128i hi = _mm_unpackhi_epi8(raw, zero);
    return Quad{{_mm_unpacklo_epi16(lo, zero), _mm_unpackhi_epi16(lo, zero),
                 _mm_unpacklo_epi16(hi, zero), _mm_unpackhi_epi16(hi, zero)}};
}

inline __m128i MulLow(__m128i v, __m128i factor) {
    const __m128i even = _mm_mul_epu32(v, factor);
    const __m128i odd = _mm_mul_epu32(_mm_srli_epi64(v, 32), factor);
    const __m128i mask = _mm_set_epi32(0, -1, 0, -1);
    return _mm_or_si128(_mm_and_si128(even, mask), _mm_slli_epi64(odd, 32));
}

inline __m128i MulShift(__m128i v, __m128i factor, __m128i shift) {
    const __m128i even = _mm_srl_epi64(_mm_mul_epu32(v, factor), shift);
    const __m128i odd = _mm_srl_epi64(_mm_mul_epu32(_mm_srli_epi64(v, 32), factor), shift);
    return _mm_or_si128(even, _mm_slli_epi64(odd, 32));
}

inline void AddWeighted(Quad& sums, const Quad& p, uint32_t weight) {
    const __m128i w = _mm_set1_epi32(static_cast<int>(weight));
    for (int k = 0; k < 4; ++k) {
        sums.px[k] = _mm_add_epi32(sums.px[k], MulLow(p.px[k], w));
    }
}

inline void Add(Quad& sums, const Quad& p) {
    for (int k = 0; k < 4; ++k) {
        sums.px[k] = _mm_add_epi32(sums.px[k], p.px[k]);
    }
}

inline void Sub(Quad& sums, const Quad& p) {
    for (int k = 0; k < 4; ++k) {
        sums.px[k] = _mm_sub_epi32(sums.px[k], p.px[k]);
    }
}

inline void Copy16(uint32_t* to, const uint32_t* from) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to),
                     _mm_loadu_si128(reinterpret_cast<const __m128i*>(from)));
}

}  // namespace

void BlurStripSse2(uint32_t* base, std::ptrdiff_t step, int count, int radius, uint32_t* ring,
                   int ringRows, const Divisor& divisor) {
    const uint32_t r = static_cast<uint32_t>(radius);
    const int last = count - 1;
    const __m128i factor = _mm_set1_epi32(static_cast<int>(divisor.multiplier));
    const __m128i shift = _mm_cvtsi32_si128(divisor.shift);

    Quad sum{};
    Quad sumIn{};
    Quad sumOut{};
    for (int k = 0; k < 4; ++k) {
        sum.px[k] = sumIn.px[k] = sumOut.px[k] = _mm_setzero_si128();
    }
    Copy16(ring, base);
    const Quad first = Unpack(base);
    AddWeighted(sumOut, first, r + 1);
    AddWeighted(sum, first, (r + 1) * (r + 2) / 2);
    const int direct = radius < last ? radius : last;
    for (int i = 1; i <= direct; ++i) {
        const Quad p = Unpack(base + i * step);
        AddWeighted(sum, p, r + 1 - static_cast<uint32_t>(i));
        Add(sumIn, p);
    }
    if (radius > last) {
        const uint32_t beyond = r - static_cast<uint32_t>(last);
        const Quad p = Unpack(base + last * step);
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
        const __m128i a =
            _mm_packs_epi32(MulShift(sum.px[0], factor, shift), MulShift(sum.px[1], factor, shift));
        const __m128i b =
            _mm_packs_epi32(MulShift(sum.px[2], factor, shift), MulShift(sum.px[3], factor, shift));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(a, b));
        if (i == last) {
            break;
        }
        Sub(sum, sumOut);
        Sub(sumOut, Unpack(oldest));
        Add(sumIn, Unpack(ahead));
        Add(sum, sumIn);
        Copy16(saved, next);
        const Quad m = Unpack(next);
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
