#include <cstring>

#include "platform/fake/png_codec_fake.h"
#include "platform/png_encode.h"

namespace quorvel {
namespace fake {
namespace {
// A real PNG's signature and IHDR chunk (checksum left 0), so that the program reads its size as
// it would a real one; then the rows raw in a private chunk.
constexpr uint8_t kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr std::size_t kRowsAt = 8 + 25 + 8;  // signature, IHDR chunk, then the rows chunk's head

void PutBig32(std::vector<uint8_t>& out, uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<uint8_t>(v >> s));
}
uint32_t Big32(const uint8_t* p) {
  return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | uint32_t{p[3]};
}
uint8_t ColourType(PngPixelFormat format) { return format == PngPixelFormat::kBgra32 ? 6 : 0; }
}  // namespace

std::optional<DecodedPng> ReadRawPng(const uint8_t* png, std::size_t size, PngPixelFormat format) {
  if (size < kRowsAt || std::memcmp(png, kSignature, 8) != 0) return std::nullopt;
  if (std::memcmp(png + 12, "IHDR", 4) != 0 || std::memcmp(png + 37, "qvRW", 4) != 0) {
    return std::nullopt;
  }
  if (png[25] != ColourType(format)) return std::nullopt;
  DecodedPng d{Big32(png + 16), Big32(png + 20), {}};
  const uint64_t bytes = uint64_t{d.width} * d.height * BytesPerPixel(format);
  if (Big32(png + 33) != bytes || size - kRowsAt < bytes) return std::nullopt;
  d.pixels.assign(png + kRowsAt, png + kRowsAt + bytes);
  return d;
}

}  // namespace fake

std::optional<std::vector<uint8_t>> EncodePng(const PngPixels& pixels) {
  fake::PngCodec& codec = fake::pngCodec();
  ++codec.encodes;
  if (codec.encodesFail || pixels.top == nullptr || pixels.width == 0 || pixels.height == 0) {
    return std::nullopt;
  }
  const std::size_t rowBytes = std::size_t{pixels.width} * BytesPerPixel(pixels.format);
  std::vector<uint8_t> out(std::begin(fake::kSignature), std::end(fake::kSignature));
  fake::PutBig32(out, 13);
  out.insert(out.end(), {'I', 'H', 'D', 'R'});
  fake::PutBig32(out, pixels.width);
  fake::PutBig32(out, pixels.height);
  out.insert(out.end(), {8, fake::ColourType(pixels.format), 0, 0, 0});
  fake::PutBig32(out, 0);
  fake::PutBig32(out, static_cast<uint32_t>(rowBytes * pixels.height));
  out.insert(out.end(), {'q', 'v', 'R', 'W'});
  const uint8_t* row = pixels.top;
  for (uint32_t y = 0; y < pixels.height; ++y, row += pixels.stride) {
    out.insert(out.end(), row, row + rowBytes);
  }
  return out;
}

}  // namespace quorvel
