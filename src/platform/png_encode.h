#pragma once
// Pixels made a PNG, losslessly, by the system's own encoder: how the history holds an image
// that came as a bitmap. Safe to call from a thread other than the GUI thread.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/png_decode.h"

namespace quorvel {

struct PngPixels {
  uint32_t width = 0;
  uint32_t height = 0;
  PngPixelFormat format = PngPixelFormat::kBgra32;
  // The top row; the next row starts `stride` bytes further, which is negative for rows stored
  // bottom-up. Each row holds width * BytesPerPixel(format) bytes.
  const uint8_t* top = nullptr;
  std::ptrdiff_t stride = 0;
};

// A PNG that DecodePng gives back in the same format byte for byte, or nothing when the size is
// 0 or the encoder fails (memory, or no encoder on this system).
std::optional<std::vector<uint8_t>> EncodePng(const PngPixels& pixels);

}  // namespace quorvel
