#pragma once
// The size a PNG declares in its header, read before anything of it is copied or decoded: the
// bytes are another program's, so only the signature and the first chunk are looked at, and
// nothing is believed that a decoder would refuse anyway.

#include <cstddef>
#include <cstdint>
#include <optional>

namespace quorvel {

struct PngSize {
  uint32_t width = 0;   // 1 to 2^31 - 1
  uint32_t height = 0;  // 1 to 2^31 - 1
};

// Bytes from the start of a PNG that hold its size: the signature and the IHDR chunk's length,
// type, width and height.
constexpr std::size_t kPngSizeBytes = 24;

// The width and height in the IHDR chunk that every PNG starts with, or nothing when the bytes
// do not start that way (or declare a side of 0 or beyond 2^31 - 1, which PNG forbids).
std::optional<PngSize> ReadPngSize(const uint8_t* data, std::size_t size);

// The bytes of the 32-bit DIB that a PNG of that size becomes: what the image limit weighs.
uint64_t DibBytesOfPng(PngSize size);

}  // namespace quorvel
