#include "images/dib.h"

#include <cstring>

namespace quorvel {
namespace {

uint32_t U32(const uint8_t* p) {
  return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}
uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
int32_t I32(const uint8_t* p) { return static_cast<int32_t>(U32(p)); }

void PutU32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// One run of set bits, or none at all.
bool Contiguous(uint32_t mask) {
  if (mask == 0) return true;
  while ((mask & 1) == 0) mask >>= 1;
  return (mask & (mask + 1)) == 0;
}

bool MasksFit(const DibLayout& d) {
  const uint32_t all = d.bitCount == 32 ? 0xFFFFFFFFu : (1u << d.bitCount) - 1;
  for (uint32_t m : {d.redMask, d.greenMask, d.blueMask, d.alphaMask}) {
    if ((m & ~all) != 0 || !Contiguous(m)) return false;
  }
  return (d.redMask | d.greenMask | d.blueMask) != 0;
}

uint64_t StrideOf(uint64_t width, uint32_t bitCount) { return (width * bitCount + 31) / 32 * 4; }

}  // namespace

std::optional<DibLayout> CheckDibHead(const uint8_t* data, std::size_t size) {
  if (data == nullptr || size < 4) return std::nullopt;
  DibLayout d;
  d.headerSize = U32(data);
  switch (d.headerSize) {
    case kDibInfoHeader: case kDibV2Header: case kDibV3Header: case kDibV4Header:
    case kDibV5Header:
      break;
    default:  // the 12-byte core header never comes through the clipboard; the rest is junk
      return std::nullopt;
  }
  if (size < d.headerSize) return std::nullopt;

  const int32_t width = I32(data + 4);
  const int32_t height = I32(data + 8);
  if (width <= 0 || height == 0 || height == INT32_MIN) return std::nullopt;
  d.width = static_cast<uint32_t>(width);
  d.topDown = height < 0;
  d.height = static_cast<uint32_t>(d.topDown ? -height : height);
  if (U16(data + 12) != 1) return std::nullopt;
  d.bitCount = U16(data + 14);
  switch (d.bitCount) {
    case 1: case 4: case 8: case 16: case 24: case 32:
      break;
    default:
      return std::nullopt;
  }

  // Run-length, JPEG and PNG payloads are left alone: the first two are seldom on a clipboard,
  // and decoding either from another program is more attack surface than they are worth.
  d.compression = U32(data + 16);
  std::size_t masksAfterHeader = 0;
  if (d.compression == kDibBitfields) {
    if (d.bitCount != 16 && d.bitCount != 32) return std::nullopt;
    // A plain info header is followed by the three masks; the longer headers carry them inside.
    if (d.headerSize == kDibInfoHeader) masksAfterHeader = 12;
    if (size < kDibInfoHeader + 12) return std::nullopt;
    d.redMask = U32(data + 40);
    d.greenMask = U32(data + 44);
    d.blueMask = U32(data + 48);
    if (d.headerSize >= kDibV3Header) d.alphaMask = U32(data + 52);
    if (!MasksFit(d)) return std::nullopt;
  } else if (d.compression == kDibRgb) {
    if (d.bitCount == 16) {
      d.redMask = 0x7C00, d.greenMask = 0x03E0, d.blueMask = 0x001F;
    } else if (d.bitCount == 32) {
      // The fourth byte is "reserved", yet programs put alpha there; the thumbnail takes it as
      // alpha only when some pixel sets it.
      d.redMask = 0x00FF0000, d.greenMask = 0x0000FF00, d.blueMask = 0x000000FF;
      d.alphaMask = 0xFF000000;
    }
  } else {
    return std::nullopt;
  }

  const uint32_t colorsUsed = U32(data + 32);
  if (d.bitCount <= 8) {
    const uint32_t most = 1u << d.bitCount;
    if (colorsUsed > most) return std::nullopt;
    d.paletteCount = colorsUsed == 0 ? most : colorsUsed;
  } else {
    // A table beside direct colours only helps palette displays, and is skipped over.
    if (colorsUsed > 256) return std::nullopt;
    d.paletteCount = colorsUsed;
  }
  d.paletteOffset = d.headerSize + masksAfterHeader;
  const uint64_t pixelOffset = uint64_t{d.paletteOffset} + uint64_t{d.paletteCount} * 4;

  const uint64_t stride = StrideOf(d.width, d.bitCount);
  const uint64_t pixelBytes = stride * d.height;  // both below 2^37: no overflow
  if (pixelBytes > kMaxDibPixelBytes) return std::nullopt;
  if (uint64_t{d.width} * d.height > kMaxDibPixels) return std::nullopt;
  if (pixelOffset > size) return std::nullopt;
  d.pixelOffset = static_cast<std::size_t>(pixelOffset);
  d.stride = static_cast<std::size_t>(stride);
  d.pixelBytes = static_cast<std::size_t>(pixelBytes);
  return d;
}

std::optional<DibLayout> CheckDib(const uint8_t* data, std::size_t size) {
  std::optional<DibLayout> d = CheckDibHead(data, size);
  if (!d || d->usedBytes() > size) return std::nullopt;
  return d;
}

std::optional<std::vector<uint8_t>> Dib32FromTopDownBgra(uint32_t width, uint32_t height,
                                                         const uint8_t* pixels,
                                                         std::size_t sourceStride) {
  if (width == 0 || height == 0 || width > INT32_MAX || height > INT32_MAX) return std::nullopt;
  const uint64_t stride = uint64_t{width} * 4;
  if (stride * height > kMaxDibPixelBytes) return std::nullopt;
  std::vector<uint8_t> dib(kDibInfoHeader + static_cast<std::size_t>(stride * height));
  uint8_t* h = dib.data();
  PutU32(h, kDibInfoHeader);
  PutU32(h + 4, width);
  PutU32(h + 8, height);  // positive: bottom-up, which every reader understands
  h[12] = 1;              // planes
  h[14] = 32;             // bit count
  PutU32(h + 16, kDibRgb);
  PutU32(h + 20, static_cast<uint32_t>(stride * height));
  uint8_t* rows = h + kDibInfoHeader;
  for (uint32_t y = 0; y < height; ++y) {
    std::memcpy(rows + (height - 1 - y) * stride, pixels + y * sourceStride, stride);
  }
  return dib;
}

}  // namespace quorvel
