// The background blur at the size and radius the windows use: a 2048 x 1354 picture at
// radius 150, the plain classic algorithm against the fast one, with a plain memory
// pass over the same buffer for scale, and the decode and encode around the blur.
#include "shell/effects/BlurPicture.h"
#include "shell/effects/StackBlur.h"

#include "StackBlurReference.h"

#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QByteArray>
#include <QImage>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 2048;
constexpr int kHeight = 1354;

// A photo-like picture: smooth gradients with some noise, so the JPEG is realistic.
QImage BackgroundPicture() {
    QImage image(kWidth, kHeight, QImage::Format_ARGB32);
    std::mt19937 generator(42);
    for (int y = 0; y < kHeight; ++y) {
        auto* line = reinterpret_cast<uint32_t*>(image.scanLine(y));
        for (int x = 0; x < kWidth; ++x) {
            const uint32_t noise = generator() & 0x0F;
            const uint32_t red = (x * 255 / kWidth + noise) & 0xFF;
            const uint32_t green = (y * 255 / kHeight + noise) & 0xFF;
            const uint32_t blue = ((x + y) / 16 + noise) & 0xFF;
            line[x] = 0xFF000000u | (red << 16) | (green << 8) | blue;
        }
    }
    return image;
}

std::vector<uint32_t> Pixels() {
    const QImage image = BackgroundPicture();
    const auto* first = reinterpret_cast<const uint32_t*>(image.constBits());
    return std::vector<uint32_t>(first, first + kWidth * kHeight);
}

std::string JpegBytes() {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    BackgroundPicture().save(&buffer, "JPG", 90);
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

// Blurring an already blurred buffer costs the same, so the buffer is not restored.
void BenchReference(benchmark::State& state) {
    std::vector<uint32_t> pixels = Pixels();
    for (auto _ : state) {
        tavrin::test::StackBlurReference(pixels.data(), kWidth, kHeight, kWidth,
                                         static_cast<int>(state.range(0)));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BenchReference)
    ->Name("StackBlurReference")
    ->Arg(150)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BenchFast(benchmark::State& state) {
    std::vector<uint32_t> pixels = Pixels();
    // At this size too the fast blur must give the classic algorithm's pixels.
    std::vector<uint32_t> classic = pixels;
    tavrin::test::StackBlurReference(classic.data(), kWidth, kHeight, kWidth,
                                     static_cast<int>(state.range(0)));
    std::vector<uint32_t> fast = pixels;
    tavrin::StackBlur(fast.data(), kWidth, kHeight, kWidth, static_cast<int>(state.range(0)));
    if (fast != classic) {
        state.SkipWithError("the fast blur differs from the classic algorithm");
        return;
    }
    for (auto _ : state) {
        tavrin::StackBlur(pixels.data(), kWidth, kHeight, kWidth, static_cast<int>(state.range(0)));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BenchFast)->Name("StackBlur")->Arg(150)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same on the calling thread alone: the kernels' own speed.
void BenchFastOneThread(benchmark::State& state) {
    std::vector<uint32_t> pixels = Pixels();
    for (auto _ : state) {
        tavrin::StackBlur(pixels.data(), kWidth, kHeight, kWidth, static_cast<int>(state.range(0)),
                          1);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BenchFastOneThread)
    ->Name("StackBlurOneThread")
    ->Arg(150)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// One read and one write of every pixel on one thread: what touching the buffer costs.
void BenchMemoryPass(benchmark::State& state) {
    std::vector<uint32_t> pixels = Pixels();
    for (auto _ : state) {
        uint32_t* p = pixels.data();
        for (std::size_t i = 0; i < pixels.size(); ++i) {
            p[i] ^= 0x00010101u;
        }
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BenchMemoryPass)->Name("MemoryPass")->Unit(benchmark::kMillisecond)->UseRealTime();

void BenchDecode(benchmark::State& state) {
    const std::string jpeg = JpegBytes();
    for (auto _ : state) {
        QImage image = tavrin::DecodePictureForBlur(jpeg);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BenchDecode)->Name("BlurPictureDecode")->Unit(benchmark::kMillisecond)->UseRealTime();

void BenchEncode(benchmark::State& state) {
    const QImage image = BackgroundPicture().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        std::string bmp = tavrin::EncodeBmp(image);
        benchmark::DoNotOptimize(bmp.data());
    }
}
BENCHMARK(BenchEncode)->Name("BlurPictureEncode")->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
