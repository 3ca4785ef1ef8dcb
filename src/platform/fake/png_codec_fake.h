#pragma once
// The in-memory codec's state, shared by its decoder and its encoder.

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "platform/png_decode.h"

namespace quorvel::fake {

struct PngCodec {
  std::map<std::vector<uint8_t>, DecodedPng> scripted;
  int decodes = 0;
  int encodes = 0;
  bool encodesFail = false;
};
PngCodec& pngCodec();

// The rows of a PNG that the in-memory encoder wrote in `format`, or nothing.
std::optional<DecodedPng> ReadRawPng(const uint8_t* png, std::size_t size, PngPixelFormat format);

}  // namespace quorvel::fake
