#include "platform/fake/png_decode_fake.h"

#include <cstring>
#include <map>

#include "platform/fake/png_codec_fake.h"

namespace quorvel {
namespace fake {

PngCodec& pngCodec() {
  static PngCodec s;
  return s;
}

void ScriptPng(std::vector<uint8_t> png, DecodedPng pixels) {
  pngCodec().scripted[std::move(png)] = std::move(pixels);
}

void ForgetPngs() { pngCodec() = PngCodec{}; }

int PngDecodes() { return pngCodec().decodes; }
int PngEncodes() { return pngCodec().encodes; }
void FailPngEncodes(bool fail) { pngCodec().encodesFail = fail; }

}  // namespace fake

std::optional<DecodedPng> DecodePng(const uint8_t* png, std::size_t size, uint64_t maxPixelBytes,
                                    PngPixelFormat format) {
  fake::PngCodec& codec = fake::pngCodec();
  ++codec.decodes;
  if (png == nullptr) return std::nullopt;
  std::optional<DecodedPng> d;
  const auto found = codec.scripted.find(std::vector<uint8_t>(png, png + size));
  if (found != codec.scripted.end()) {
    if (format != PngPixelFormat::kBgra32) return std::nullopt;  // scripted as BGRA only
    d = found->second;
  } else {
    d = fake::ReadRawPng(png, size, format);
  }
  if (!d) return std::nullopt;
  if (uint64_t{d->width} * d->height * BytesPerPixel(format) > maxPixelBytes) return std::nullopt;
  return d;
}

}  // namespace quorvel
