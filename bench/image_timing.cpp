// The image figures in the shipped program's own form (32-bit code under Wine or Windows):
// recording a 1920 × 1080 32-bit screenshot, its copy, hash and thumbnail. Prints medians of
// repeated runs; asserts nothing.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

#include "images/dib.h"
#include "images/image.h"
#include "images/thumbnail.h"

using namespace quorvel;

namespace {

double MedianMs(int runs, const std::function<void()>& work) {
  std::vector<double> ms;
  for (int i = 0; i < runs; ++i) {
    const auto start = std::chrono::steady_clock::now();
    work();
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                     .count());
  }
  std::sort(ms.begin(), ms.end());
  return ms[ms.size() / 2];
}

}  // namespace

int main() {
  constexpr uint32_t kWidth = 1920, kHeight = 1080;
  std::vector<uint32_t> pixels(std::size_t{kWidth} * kHeight);
  for (uint32_t y = 0; y < kHeight; ++y) {
    for (uint32_t x = 0; x < kWidth; ++x) pixels[std::size_t{y} * kWidth + x] = (x * 7) ^ (y * 13 << 8);
  }
  const Bytes dib = *Dib32FromTopDownBgra(kWidth, kHeight,
                                          reinterpret_cast<const uint8_t*>(pixels.data()), kWidth * 4);
  const Image image = *Image::FromDib(dib.data(), dib.size());
  const Image same = *Image::FromDib(dib.data(), dib.size());
  bool equal = false;
  std::printf("1920 x 1080 32-bit screenshot, median of 30 runs:\n");
  std::printf("  recorded (checked copy, hash, 64 x 64 thumbnail): %.2f ms\n", MedianMs(30, [&] {
                std::optional<Image> i = Image::FromDib(dib.data(), dib.size());
                std::optional<Thumbnail> t = MakeThumbnail(*i, 64);
              }));
  std::printf("  checked copy and hash alone: %.2f ms\n",
              MedianMs(30, [&] { std::optional<Image> i = Image::FromDib(dib.data(), dib.size()); }));
  std::printf("  of which the hash: %.2f ms\n",
              MedianMs(30, [&] { equal = HashBytes(dib.data(), dib.size()) != 0; }));
  std::printf("  thumbnail alone: %.2f ms\n",
              MedianMs(30, [&] { std::optional<Thumbnail> t = MakeThumbnail(image, 64); }));
  std::printf("  compared with an equal copy: %.2f ms\n", MedianMs(30, [&] { equal = image == same; }));
  return equal ? 0 : 1;
}
