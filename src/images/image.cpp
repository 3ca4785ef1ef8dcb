#include "images/image.h"

#include <cstring>
#include <new>

namespace quorvel {
namespace {

constexpr uint64_t kPrime1 = 0x9E3779B185EBCA87ull;
constexpr uint64_t kPrime2 = 0xC2B2AE3D27D4EB4Full;
constexpr uint64_t kPrime3 = 0x165667B19E3779F9ull;

uint64_t Rotl(uint64_t x, int r) { return (x << r) | (x >> (64 - r)); }

uint64_t Load64(const uint8_t* p) {
  uint64_t v = 0;
  for (int i = 7; i >= 0; --i) v = v << 8 | p[i];  // little-endian on every host
  return v;
}

uint32_t Load32(const uint8_t* p) {
  return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}
void Store32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

uint64_t Round(uint64_t acc, uint64_t word) { return Rotl(acc + word * kPrime2, 31) * kPrime1; }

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
  // Four independent lanes keep the multiplier busy; the tail and the length fold in at the end.
  uint64_t lane[4] = {kPrime1 + kPrime2, kPrime2, 0, uint64_t{0} - kPrime1};
  std::size_t i = 0;
  for (; i + 32 <= size; i += 32) {
    for (int k = 0; k < 4; ++k) lane[k] = Round(lane[k], Load64(data + i + 8 * k));
  }
  uint64_t h = Rotl(lane[0], 1) + Rotl(lane[1], 7) + Rotl(lane[2], 12) + Rotl(lane[3], 18);
  h += size;
  for (; i + 8 <= size; i += 8) h = Rotl(h ^ Round(0, Load64(data + i)), 27) * kPrime1 + kPrime3;
  for (; i < size; ++i) h = Rotl(h ^ (data[i] * kPrime3), 11) * kPrime1;
  h ^= h >> 33;
  h *= kPrime2;
  h ^= h >> 29;
  h *= kPrime3;
  h ^= h >> 32;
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
