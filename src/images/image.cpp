#include "images/image.h"

#include <cstring>
#include <new>

namespace quorvel {
namespace {

// 32-bit lanes: the shipped program is 32-bit code, where a 64-bit multiply costs three.
constexpr uint32_t kPrime1 = 0x9E3779B1u;
constexpr uint32_t kPrime2 = 0x85EBCA77u;
constexpr uint32_t kPrime3 = 0xC2B2AE3Du;
constexpr uint64_t kMix1 = 0xFF51AFD7ED558CCDull;
constexpr uint64_t kMix2 = 0xC4CEB9FE1A85EC53ull;

uint32_t Rotl(uint32_t x, int r) { return (x << r) | (x >> (32 - r)); }

uint32_t Load32(const uint8_t* p) {
  return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}
void Store32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

uint32_t Round(uint32_t acc, uint32_t word) { return Rotl(acc + word * kPrime2, 13) * kPrime1; }

// A V5 header may name a colour profile stored after the rows (or a file holding one). Only the
// rows are kept, so the copy says sRGB instead of pointing past its own end, where another
// program reading it back would look.
void DropColorProfile(Bytes& dib) {
  constexpr uint32_t kProfileLinked = 0x4C494E4B;    // 'LINK'
  constexpr uint32_t kProfileEmbedded = 0x4D424544;  // 'MBED'
  constexpr uint32_t kSrgb = 0x73524742;             // 'sRGB'
  if (dib.size() < kDibV5Header || Load32(dib.data()) != kDibV5Header) return;
  const uint32_t space = Load32(dib.data() + 56);
  if (space != kProfileLinked && space != kProfileEmbedded) return;
  Store32(dib.data() + 56, kSrgb);
  Store32(dib.data() + 112, 0);  // profile offset
  Store32(dib.data() + 116, 0);  // profile size
}

}  // namespace

uint64_t HashBytes(const uint8_t* data, std::size_t size) {
  // Four independent lanes keep the multiplier busy; the tail and the length fold in at the
  // end, and a 64-bit finish spreads every lane over the whole result.
  uint32_t lane[4] = {kPrime1 + kPrime2, kPrime2, 0, 0u - kPrime1};
  std::size_t i = 0;
  for (; i + 16 <= size; i += 16) {
    for (int k = 0; k < 4; ++k) lane[k] = Round(lane[k], Load32(data + i + 4 * k));
  }
  for (; i + 4 <= size; i += 4) lane[0] = Round(lane[0] ^ kPrime3, Load32(data + i));
  for (; i < size; ++i) lane[1] = Rotl(lane[1] ^ (data[i] * kPrime3), 11) * kPrime1;
  uint64_t h = (uint64_t{lane[0]} << 32 | lane[1]) ^ uint64_t{size} * kMix2;
  h ^= h >> 33;
  h *= kMix1;
  h ^= uint64_t{lane[2]} << 32 | lane[3];
  h ^= h >> 33;
  h *= kMix1;
  h ^= h >> 33;
  h *= kMix2;
  h ^= h >> 33;
  return h;
}

std::optional<Image> Image::FromDib(const uint8_t* dib, std::size_t size, const uint8_t* png,
                                    std::size_t pngSize) {
  const std::optional<DibLayout> layout = CheckDib(dib, size);
  if (!layout) return std::nullopt;
  try {
    auto shared = std::make_shared<Shared>();
    shared->layout = *layout;
    shared->dib.assign(dib, dib + layout->usedBytes());
    DropColorProfile(shared->dib);
    if (png != nullptr) shared->png.assign(png, png + pngSize);
    shared->hash = HashBytes(shared->dib.data(), shared->dib.size());
    return Image(std::move(shared));
  } catch (const std::bad_alloc&) {
    return std::nullopt;  // an image that cannot be held is skipped
  }
}

bool operator==(const Image& a, const Image& b) {
  if (a.shared_ == b.shared_) return true;
  const Bytes& x = a.shared_->dib;
  const Bytes& y = b.shared_->dib;
  return a.shared_->hash == b.shared_->hash && x.size() == y.size() &&
         std::memcmp(x.data(), y.data(), x.size()) == 0;
}

Text ImageCaption(uint32_t width, uint32_t height) {
  return u"Image, " + FromUtf8(std::to_string(width)) + u" \u00D7 " +
         FromUtf8(std::to_string(height));
}

bool WithinImageLimit(std::size_t dibBytes, uint32_t limitK) {
  return uint64_t{dibBytes} <= uint64_t{limitK} * 1024;
}

}  // namespace quorvel
