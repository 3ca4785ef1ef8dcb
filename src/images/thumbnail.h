#pragma once
// The small picture an image entry shows beside its caption in the history menu.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "images/dib.h"
#include "images/image.h"

namespace quorvel {

struct Thumbnail {
  uint32_t width = 0;
  uint32_t height = 0;
  // Top-down rows, one 0xAARRGGBB value a pixel (in memory: blue, green, red, alpha, as a
  // 32-bit top-down DIB section holds them), colours premultiplied by alpha.
  std::vector<uint32_t> pixels;
};

struct ThumbnailSize {
  uint32_t width = 0;
  uint32_t height = 0;
};

// The size that fits `width` × `height` into a box of `box` × `box` pixels, aspect kept: never
// larger than the image, never 0 on a side. A box of 0 counts as 1.
ThumbnailSize FitThumbnail(uint32_t width, uint32_t height, uint32_t box);

// The thumbnail of a packed DIB, each pixel the average of the source area it covers. Gives
// nothing when CheckDib refuses the buffer (or memory runs out); reads only what CheckDib
// measured. 32-bit pixels with some alpha byte not 0 count as translucent, all alpha bytes 0 as
// opaque (the byte is "reserved" in most such images); every other format is opaque.
std::optional<Thumbnail> MakeThumbnail(const uint8_t* dib, std::size_t size, uint32_t box);
// The same for a recorded image, whose DIB was checked when it was recorded (made again from its
// PNG when the bitmap is no longer held).
std::optional<Thumbnail> MakeThumbnail(const Image& image, uint32_t box);

}  // namespace quorvel
