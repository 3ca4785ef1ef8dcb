#include "images/png_header.h"

#include <cstring>

#include "images/dib.h"

namespace quorvel {
namespace {
uint32_t BigEndian32(const uint8_t* p) {
  return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | uint32_t{p[3]};
}
}  // namespace

std::optional<PngSize> ReadPngSize(const uint8_t* data, std::size_t size) {
  static const uint8_t kStart[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n',
                                   0,    0,   0,   13,  'I',  'H',  'D',  'R'};
  if (data == nullptr || size < kPngSizeBytes) return std::nullopt;
  if (std::memcmp(data, kStart, sizeof kStart) != 0) return std::nullopt;
  const PngSize s{BigEndian32(data + 16), BigEndian32(data + 20)};
  if (s.width == 0 || s.height == 0 || s.width > 0x7FFFFFFF || s.height > 0x7FFFFFFF) {
    return std::nullopt;
  }
  return s;
}

uint64_t DibBytesOfPng(PngSize size) {
  return kDibInfoHeader + uint64_t{size.width} * size.height * 4;
}

}  // namespace quorvel
