// What recording a clipboard image costs: the checked copy with its hash, the thumbnail, and
// the comparison with an equal image, for a 1920 × 1080 screenshot. Prints figures; asserts
// nothing.
#include <benchmark/benchmark.h>

#include <vector>

#include "images/dib.h"
#include "images/image.h"
#include "images/thumbnail.h"

namespace quorvel {
namespace {

constexpr uint32_t kWidth = 1920, kHeight = 1080, kBox = 64;

// A screenshot-like 32-bit DIB: varied pixels, the alpha byte 0 as screen captures leave it.
Bytes Screenshot() {
  std::vector<uint32_t> pixels(std::size_t{kWidth} * kHeight);
  for (uint32_t y = 0; y < kHeight; ++y) {
    for (uint32_t x = 0; x < kWidth; ++x) {
      pixels[std::size_t{y} * kWidth + x] = (x * 7) ^ (y * 13 << 8);
    }
  }
  return *Dib32FromTopDownBgra(kWidth, kHeight, reinterpret_cast<const uint8_t*>(pixels.data()),
                               kWidth * 4);
}

// 24 bits, the other common form, with its padding-free 5760-byte rows.
Bytes Screenshot24() {
  const Bytes dib32 = Screenshot();
  const std::size_t stride = kWidth * 3;
  Bytes dib(dib32.begin(), dib32.begin() + kDibInfoHeader);
  dib[14] = 24;
  dib.resize(kDibInfoHeader + stride * kHeight);
  for (std::size_t i = 0; i < std::size_t{kWidth} * kHeight; ++i) {
    for (int k = 0; k < 3; ++k) {
      dib[kDibInfoHeader + 3 * i + k] = dib32[kDibInfoHeader + 4 * i + k];
    }
  }
  return dib;
}

void BM_RecordScreenshot(benchmark::State& state) {
  const Bytes dib = Screenshot();
  for (auto _ : state) {
    std::optional<Image> image = Image::FromDib(dib.data(), dib.size());
    std::optional<Thumbnail> thumbnail = MakeThumbnail(*image, kBox);
    benchmark::DoNotOptimize(image);
    benchmark::DoNotOptimize(thumbnail);
  }
}
BENCHMARK(BM_RecordScreenshot)->Unit(benchmark::kMillisecond);

void BM_CopyAndHash(benchmark::State& state) {
  const Bytes dib = Screenshot();
  for (auto _ : state) benchmark::DoNotOptimize(Image::FromDib(dib.data(), dib.size()));
}
BENCHMARK(BM_CopyAndHash)->Unit(benchmark::kMillisecond);

void BM_Thumbnail32(benchmark::State& state) {
  const Bytes dib = Screenshot();
  const Image image = *Image::FromDib(dib.data(), dib.size());
  for (auto _ : state) benchmark::DoNotOptimize(MakeThumbnail(image, kBox));
}
BENCHMARK(BM_Thumbnail32)->Unit(benchmark::kMillisecond);

void BM_Thumbnail24(benchmark::State& state) {
  const Bytes dib = Screenshot24();
  const Image image = *Image::FromDib(dib.data(), dib.size());
  for (auto _ : state) benchmark::DoNotOptimize(MakeThumbnail(image, kBox));
}
BENCHMARK(BM_Thumbnail24)->Unit(benchmark::kMillisecond);

// An equal screenshot copied again: equal hashes, then every byte compared.
void BM_CompareEqual(benchmark::State& state) {
  const Bytes dib = Screenshot();
  const Image a = *Image::FromDib(dib.data(), dib.size());
  const Image b = *Image::FromDib(dib.data(), dib.size());
  for (auto _ : state) benchmark::DoNotOptimize(a == b);
}
BENCHMARK(BM_CompareEqual)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quorvel

BENCHMARK_MAIN();
