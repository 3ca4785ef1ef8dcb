#pragma once
// The registered clipboard format "PNG", which browsers put beside CF_DIB and some programs put
// alone (an X program's image reaches Wine's clipboard as "PNG" only). Decoded by the system's
// own decoder, so no decoder of ours reads another program's compressed bytes.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace quorvel {

struct DecodedPng {
  uint32_t width = 0;
  uint32_t height = 0;
  // Top-down rows of 4 * width bytes: blue, green, red and straight (not premultiplied) alpha.
  std::vector<uint8_t> bgra;
};

// The pixels of the first image in `png`, or nothing when the bytes are no PNG the decoder
// takes, the image holds more than `maxPixelBytes` bytes of 32-bit pixels (checked on its
// declared size, before anything is decoded), or memory runs out.
std::optional<DecodedPng> DecodePng(const uint8_t* png, std::size_t size, uint64_t maxPixelBytes);

}  // namespace quorvel
