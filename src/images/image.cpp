#include "images/image.h"

#include <cstring>
#include <new>

#include "images/png_header.h"
#include "platform/background.h"
#include "platform/png_decode.h"
#include "platform/png_encode.h"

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

// The size of the PNG that holds a DIB's rows in the given form.
PngSize ExpectedPngSize(const DibLayout& d, PngRows rows) {
  if (rows == PngRows::kTopDownBgra) return PngSize{d.width, d.height};
  return PngSize{static_cast<uint32_t>(d.stride), d.height};
}

std::optional<Bytes> EncodeRows(const DibLayout& d, const Bytes& dib, PngRows* rows) {
  const uint8_t* first = dib.data() + d.pixelOffset;
  const auto stride = static_cast<std::ptrdiff_t>(d.stride);
  PngPixels pixels;
  if (d.bitCount == 32) {
    // The picture itself, upright: what a PNG of the screenshot would hold.
    *rows = PngRows::kTopDownBgra;
    pixels = PngPixels{d.width, d.height, PngPixelFormat::kBgra32,
                       d.topDown ? first : first + (d.height - 1) * d.stride,
                       d.topDown ? stride : -stride};
  } else {
    // Palettes, 16 and 24 bits, padding: the stored bytes themselves, so nothing is converted.
    *rows = PngRows::kStoredBytes;
    pixels = PngPixels{static_cast<uint32_t>(d.stride), d.height, PngPixelFormat::kGray8, first,
                       stride};
  }
  return EncodePng(pixels);
}

// The DIB again from its head and the PNG of its rows; nothing when the PNG does not decode to
// rows of the head's size.
std::optional<Bytes> DibFromPng(const DibLayout& d, const Bytes& head, const Bytes& png,
                                PngRows rows) {
  const PngPixelFormat format =
      rows == PngRows::kTopDownBgra ? PngPixelFormat::kBgra32 : PngPixelFormat::kGray8;
  std::optional<DecodedPng> decoded = DecodePng(png.data(), png.size(), d.pixelBytes, format);
  const PngSize expected = ExpectedPngSize(d, rows);
  if (!decoded || decoded->width != expected.width || decoded->height != expected.height) {
    return std::nullopt;
  }
  try {
    Bytes dib(head);
    if (rows == PngRows::kStoredBytes || d.topDown) {
      dib.insert(dib.end(), decoded->pixels.begin(), decoded->pixels.end());
    } else {
      dib.resize(head.size() + d.pixelBytes);
      for (uint32_t y = 0; y < d.height; ++y) {
        std::memcpy(dib.data() + head.size() + std::size_t{d.height - 1 - y} * d.stride,
                    decoded->pixels.data() + std::size_t{y} * d.stride, d.stride);
      }
    }
    return dib;
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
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

std::optional<Image> Image::Hold(Bytes dib, Bytes png) {
  const std::optional<DibLayout> layout = CheckDib(dib.data(), dib.size());
  if (!layout) return std::nullopt;
  try {
    dib.resize(layout->usedBytes());
    DropColorProfile(dib);
    auto shared = std::make_shared<Shared>();
    shared->layout = *layout;
    shared->head.assign(dib.begin(), dib.begin() + static_cast<std::ptrdiff_t>(layout->pixelOffset));
    shared->hash = HashBytes(dib.data(), dib.size());
    shared->bitmap = std::make_shared<const Bytes>(std::move(dib));
    shared->pngIsOriginal = !png.empty();
    shared->png = std::move(png);
    return Image(std::move(shared));
  } catch (const std::bad_alloc&) {
    return std::nullopt;  // an image that cannot be held is skipped
  }
}

std::optional<Image> Image::FromDib(Bytes dib) { return Hold(std::move(dib), {}); }

std::optional<Image> Image::FromDib(const uint8_t* dib, std::size_t size, const uint8_t* png,
                                    std::size_t pngSize) {
  const std::optional<DibLayout> layout = CheckDib(dib, size);
  if (!layout) return std::nullopt;
  try {
    return Hold(Bytes(dib, dib + layout->usedBytes()),
                png != nullptr ? Bytes(png, png + pngSize) : Bytes());
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
}

std::optional<Image> Image::FromPng(Bytes png, uint64_t maxDibBytes) {
  if (maxDibBytes <= kDibInfoHeader || png.empty()) return std::nullopt;
  std::optional<Bytes> dib;
  {
    std::optional<DecodedPng> d = DecodePng(png.data(), png.size(), maxDibBytes - kDibInfoHeader);
    if (!d) return std::nullopt;
    try {
      dib = Dib32FromTopDownBgra(d->width, d->height, d->pixels.data(), std::size_t{d->width} * 4);
    } catch (const std::bad_alloc&) {
      return std::nullopt;
    }
  }  // the decoded rows go before the image is held
  if (!dib) return std::nullopt;
  return Hold(std::move(*dib), std::move(png));
}

std::optional<Image> Image::FromCompressed(CompressedImage saved) {
  const std::optional<DibLayout> layout = CheckDibHead(saved.dibHead.data(), saved.dibHead.size());
  if (!layout || saved.dibHead.size() != layout->pixelOffset) return std::nullopt;
  const std::optional<PngSize> size = ReadPngSize(saved.png.data(), saved.png.size());
  if (!size) return std::nullopt;
  const PngSize expected = ExpectedPngSize(*layout, saved.rows);
  if (size->width != expected.width || size->height != expected.height) return std::nullopt;
  if (saved.rows == PngRows::kTopDownBgra && layout->bitCount != 32) return std::nullopt;
  auto shared = std::make_shared<Shared>();
  shared->layout = *layout;
  shared->head = std::move(saved.dibHead);
  shared->hash = saved.hash;
  shared->png = std::move(saved.png);
  shared->rows = saved.rows;
  shared->pngIsOriginal = saved.pngIsOriginal;
  return Image(std::move(shared));
}

std::shared_ptr<const Bytes> Image::Dib() const {
  if (shared_->bitmap) return shared_->bitmap;
  std::optional<Bytes> dib = DibFromPng(shared_->layout, shared_->head, shared_->png, shared_->rows);
  if (!dib) return nullptr;
  try {
    return std::make_shared<const Bytes>(std::move(*dib));
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

std::optional<CompressedImage> Image::ToCompressed() const {
  const Shared& s = *shared_;
  try {
    if (!s.png.empty()) return CompressedImage{s.head, s.png, s.rows, s.pngIsOriginal, s.hash};
    PngRows rows = PngRows::kTopDownBgra;
    std::optional<Bytes> png = EncodeRows(s.layout, *s.bitmap, &rows);
    if (!png) return std::nullopt;
    return CompressedImage{s.head, std::move(*png), rows, false, s.hash};
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
}

void Image::ReleaseBitmap() const {
  if (!shared_->png.empty()) shared_->bitmap.reset();
}

void CompressInBackground(const Image& image) {
  const std::shared_ptr<Image::Shared>& s = image.shared_;
  if (!s->png.empty() || !s->bitmap) return;
  std::weak_ptr<Image::Shared> target = s;
  // Weak: a job still queued keeps no dropped entry's bitmap alive.
  std::weak_ptr<const Bytes> source = s->bitmap;
  background::Run([target, source, layout = s->layout, head = s->head,
                   hash = s->hash]() -> background::Completion {
    PngRows rows = PngRows::kTopDownBgra;
    std::optional<Bytes> png;
    {
      const std::shared_ptr<const Bytes> dib = source.lock();
      if (!dib) return {};
      png = EncodeRows(layout, *dib, &rows);
    }
    if (!png) return {};  // the bitmap stays: nothing is lost
    // The bitmap goes only for a PNG that gives back every byte of it.
    {
      const std::optional<Bytes> back = DibFromPng(layout, head, *png, rows);
      if (!back || HashBytes(back->data(), back->size()) != hash) return {};
    }
    return [target, rows, png = std::make_shared<Bytes>(std::move(*png))] {
      const std::shared_ptr<Image::Shared> shared = target.lock();
      if (!shared || !shared->png.empty()) return;
      shared->png = std::move(*png);
      shared->rows = rows;
      shared->bitmap.reset();
    };
  });
}

bool operator==(const Image& a, const Image& b) {
  if (a.shared_ == b.shared_) return true;
  const Image::Shared& x = *a.shared_;
  const Image::Shared& y = *b.shared_;
  return x.hash == y.hash && x.layout.usedBytes() == y.layout.usedBytes() && x.head == y.head;
}

Text ImageCaption(uint32_t width, uint32_t height) {
  return u"Image, " + FromUtf8(std::to_string(width)) + u" \u00D7 " +
         FromUtf8(std::to_string(height));
}

bool WithinImageLimit(uint64_t dibBytes, uint32_t limitK) {
  return uint64_t{dibBytes} <= uint64_t{limitK} * 1024;
}

}  // namespace quorvel
