#include "shell/effects/StackBlur.h"

#include "shell/effects/StackBlurKernels.h"

#include <algorithm>
#include <cstddef>
#include <system_error>
#include <thread>
#include <vector>

#if defined(TAVRIN_STACKBLUR_X86)
#include <emmintrin.h>
#endif

namespace tavrin {

namespace {

using stackblur::Divisor;
using stackblur::RingRows;
using stackblur::StripKernel;

// Below this many pixels a second thread costs more than it saves.
constexpr long long kThreadingThreshold = 64 * 1024;

constexpr int kClassicMaxRadius = 254;

struct BlurJob {
    uint32_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    std::ptrdiff_t stride = 0;
    int radius = 0;
    Divisor divisor;
    StripKernel kernel = nullptr;
};

// Reorders four groups of four pixels: from[k][j] -> to[j * 4 + k]. Used both ways, to
// turn four rows into positions of four pixels and back.
inline void Transpose4x4(const uint32_t* const from[4], uint32_t* to) {
#if defined(TAVRIN_STACKBLUR_X86)
    const __m128i a0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from[0]));
    const __m128i a1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from[1]));
    const __m128i a2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from[2]));
    const __m128i a3 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from[3]));
    const __m128i t0 = _mm_unpacklo_epi32(a0, a1);
    const __m128i t1 = _mm_unpacklo_epi32(a2, a3);
    const __m128i t2 = _mm_unpackhi_epi32(a0, a1);
    const __m128i t3 = _mm_unpackhi_epi32(a2, a3);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to), _mm_unpacklo_epi64(t0, t1));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 4), _mm_unpackhi_epi64(t0, t1));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 8), _mm_unpacklo_epi64(t2, t3));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 12), _mm_unpackhi_epi64(t2, t3));
#else
    for (int j = 0; j < 4; ++j) {
        for (int k = 0; k < 4; ++k) {
            to[j * 4 + k] = from[k][j];
        }
    }
#endif
}

// The horizontal pass over rows [rowBegin, rowEnd): four rows at a time are turned into
// one strip of positions (each position the four rows' pixels at one x), blurred by the
// kernel, and turned back. A last group of fewer rows repeats its last row and writes
// back only the real ones.
void BlurRows(const BlurJob& job, int rowBegin, int rowEnd) {
    const int width = job.width;
    const int ringRows = RingRows(job.radius, width);
    std::vector<uint32_t> strip(static_cast<std::size_t>(width) * 4);
    std::vector<uint32_t> ring(static_cast<std::size_t>(ringRows) * 4);
    for (int y = rowBegin; y < rowEnd; y += 4) {
        const int rows = std::min(4, rowEnd - y);
        uint32_t* row[4];
        for (int k = 0; k < 4; ++k) {
            row[k] = job.pixels + (y + std::min(k, rows - 1)) * job.stride;
        }
        int x = 0;
        for (; x + 4 <= width; x += 4) {
            const uint32_t* from[4] = {row[0] + x, row[1] + x, row[2] + x, row[3] + x};
            Transpose4x4(from, strip.data() + x * 4);
        }
        for (; x < width; ++x) {
            for (int k = 0; k < 4; ++k) {
                strip[x * 4 + k] = row[k][x];
            }
        }

        job.kernel(strip.data(), 4, width, job.radius, ring.data(), ringRows, job.divisor);

        x = 0;
        for (; x + 4 <= width; x += 4) {
            const uint32_t* base = strip.data() + x * 4;
            const uint32_t* from[4] = {base, base + 4, base + 8, base + 12};
            uint32_t block[16];
            Transpose4x4(from, block);
            for (int k = 0; k < rows; ++k) {
                std::copy(block + k * 4, block + k * 4 + 4, row[k] + x);
            }
        }
        for (; x < width; ++x) {
            for (int k = 0; k < rows; ++k) {
                row[k][x] = strip[x * 4 + k];
            }
        }
    }
}

// Columns copied into the line buffer of the vertical pass at a time: eight strips of four.
// 32 pixels make two cache lines per row, and the buffer (height x 128 bytes) stays in
// the second-level cache, so the kernel walks memory that is close and contiguous instead
// of a whole picture row apart.
constexpr int kColumnBlock = 32;

// The vertical pass over columns [columnBegin, columnEnd): blocks of up to kColumnBlock
// columns are copied row by row into a line buffer, blurred there by strips of four
// columns (a narrower last strip repeats its last column) and copied back.
void BlurColumns(const BlurJob& job, int columnBegin, int columnEnd) {
    const int height = job.height;
    const int ringRows = RingRows(job.radius, height);
    std::vector<uint32_t> ring(static_cast<std::size_t>(ringRows) * 4);
    std::vector<uint32_t> block(static_cast<std::size_t>(height) * kColumnBlock);
    for (int x = columnBegin; x < columnEnd; x += kColumnBlock) {
        const int columns = std::min(kColumnBlock, columnEnd - x);
        const int padded = (columns + 3) / 4 * 4;
        for (int y = 0; y < height; ++y) {
            const uint32_t* from = job.pixels + y * job.stride + x;
            uint32_t* to = block.data() + static_cast<std::size_t>(y) * kColumnBlock;
            std::copy(from, from + columns, to);
            std::fill(to + columns, to + padded, from[columns - 1]);
        }
        for (int strip = 0; strip < padded; strip += 4) {
            job.kernel(block.data() + strip, kColumnBlock, height, job.radius, ring.data(),
                       ringRows, job.divisor);
        }
        for (int y = 0; y < height; ++y) {
            const uint32_t* from = block.data() + static_cast<std::size_t>(y) * kColumnBlock;
            std::copy(from, from + columns, job.pixels + y * job.stride + x);
        }
    }
}

// Runs part(0) .. part(parts - 1), each on its own thread but the first, which runs on
// the calling thread; returns when all are done. A thread that cannot be started has
// its part run here instead.
template <typename Part>
void RunParts(int parts, const Part& part) {
    std::vector<std::thread> workers;
    workers.reserve(static_cast<std::size_t>(parts));
    for (int p = 1; p < parts; ++p) {
        try {
            workers.emplace_back(part, p);
        } catch (const std::system_error&) {
            part(p);
        }
    }
    part(0);
    for (std::thread& worker : workers) {
        worker.join();
    }
}

StripKernel KernelFor(StackBlurIsa isa, bool classic) {
#if defined(TAVRIN_STACKBLUR_X86)
    if (classic && isa == StackBlurIsa::Avx2) {
        return &stackblur::BlurStripAvx2;
    }
    if (classic && isa == StackBlurIsa::Sse2) {
        return &stackblur::BlurStripSse2;
    }
#else
    (void)isa;
    (void)classic;
#endif
    return &stackblur::BlurStripScalar;
}

}  // namespace

StackBlurScale ClassicStackBlurScale(int radius) {
    if (radius < 0 || radius > kClassicMaxRadius) {
        return {};
    }
    const uint32_t divisor = static_cast<uint32_t>(radius + 1) * static_cast<uint32_t>(radius + 1);
    int log2 = 0;
    while ((divisor >> (log2 + 1)) != 0) {
        ++log2;
    }
    const int shift = 9 + log2;
    const uint32_t multiplier = ((uint32_t{1} << shift) + divisor - 1) / divisor;
    return {multiplier, shift};
}

StackBlurIsa BestStackBlurIsa() {
#if defined(TAVRIN_STACKBLUR_X86)
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx2")) {
        return StackBlurIsa::Avx2;
    }
    return StackBlurIsa::Sse2;  // part of every x86-64 processor
#else
    return StackBlurIsa::Scalar;
#endif
}

void StackBlurWithIsa(StackBlurIsa isa, uint32_t* pixels, int width, int height, int stride,
                      int radius, int threads) {
    if (pixels == nullptr || width <= 0 || height <= 0 || stride < width || radius <= 0) {
        return;
    }
    const StackBlurIsa best = BestStackBlurIsa();
    if (static_cast<int>(isa) > static_cast<int>(best)) {
        isa = best;
    }
    BlurJob job;
    job.pixels = pixels;
    job.width = width;
    job.height = height;
    job.stride = stride;
    job.radius = std::min(radius, kStackBlurMaxRadius);
    job.divisor.classic = job.radius <= kClassicMaxRadius;
    if (job.divisor.classic) {
        const StackBlurScale scale = ClassicStackBlurScale(job.radius);
        job.divisor.multiplier = scale.multiplier;
        job.divisor.shift = scale.shift;
    } else {
        job.divisor.exact =
            static_cast<uint64_t>(job.radius + 1) * static_cast<uint64_t>(job.radius + 1);
    }
    job.kernel = KernelFor(isa, job.divisor.classic);

    int parts = std::max(1, threads);
    if (static_cast<long long>(width) * height < kThreadingThreshold) {
        parts = 1;
    }
    parts = std::min(parts, std::max(1, std::min(height, (width + 3) / 4)));

    RunParts(parts, [&job, parts](int part) {
        const long long rows = job.height;
        BlurRows(job, static_cast<int>(rows * part / parts),
                 static_cast<int>(rows * (part + 1) / parts));
    });
    RunParts(parts, [&job, parts](int part) {
        // Split at whole four-column strips; the last part takes any narrower rest.
        const long long strips = job.width / 4;
        const int begin = static_cast<int>(strips * part / parts) * 4;
        const int end =
            part + 1 == parts ? job.width : static_cast<int>(strips * (part + 1) / parts) * 4;
        BlurColumns(job, begin, end);
    });
}

void StackBlur(uint32_t* pixels, int width, int height, int stride, int radius, int threads) {
    StackBlurWithIsa(BestStackBlurIsa(), pixels, width, height, stride, radius, threads);
}

}  // namespace tavrin
