#pragma once
// The registered clipboard format "PNG", which browsers put beside CF_DIB and some programs put
// alone (an X program's image reaches Wine's clipboard as "PNG" only), and the PNGs that hold
// the history's images. Decoded by the system's own decoder, so no decoder of ours reads
// another program's compressed bytes.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace quorvel {

// How pixels are laid out in memory, top row first, rows packed without padding.
enum class PngPixelFormat : uint8_t {
  kBgra32,  // 4 bytes a pixel: blue, green, red and straight (not premultiplied) alpha
  kGray8,   // 1 byte a pixel
};

inline std::size_t BytesPerPixel(PngPixelFormat format) {
  return format == PngPixelFormat::kBgra32 ? 4 : 1;
}

struct DecodedPng {
  uint32_t width = 0;
  uint32_t height = 0;
  // Top-down rows of width * BytesPerPixel(format) bytes.
  std::vector<uint8_t> pixels;
};

// The pixels of the first image in `png` in `format`, or nothing when the bytes are no PNG the
// decoder takes, the image holds more than `maxPixelBytes` bytes in that format (checked on its
// declared size, before anything is decoded), or memory runs out.
std::optional<DecodedPng> DecodePng(const uint8_t* png, std::size_t size, uint64_t maxPixelBytes,
                                    PngPixelFormat format = PngPixelFormat::kBgra32);

}  // namespace quorvel
