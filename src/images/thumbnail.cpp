#include "images/thumbnail.h"

#include <algorithm>
#include <array>
#include <new>

namespace quorvel {
namespace {

uint32_t Load32(const uint8_t* p) {
  return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

uint32_t Argb(uint32_t a, uint32_t r, uint32_t g, uint32_t b) {
  return a << 24 | r << 16 | g << 8 | b;
}

// One colour of a 16- or 32-bit pixel, scaled to 0..255 whatever its width.
class Channel {
 public:
  explicit Channel(uint32_t mask) : mask_(mask) {
    if (mask == 0) return;
    while (((mask >> shift_) & 1) == 0) ++shift_;
    uint32_t bits = 0;
    while (bits < 32 - shift_ && ((mask >> (shift_ + bits)) & 1) != 0) ++bits;
    if (bits > 8) {
      drop_ = bits - 8;
      return;
    }
    const uint32_t top = (1u << bits) - 1;
    for (uint32_t i = 0; i <= top; ++i) scale_[i] = static_cast<uint8_t>((i * 255 + top / 2) / top);
  }
  uint32_t operator()(uint32_t pixel) const {
    const uint32_t v = (pixel & mask_) >> shift_;
    return drop_ != 0 ? v >> drop_ : scale_[v];
  }

 private:
  uint32_t mask_;
  uint32_t shift_ = 0;
  uint32_t drop_ = 0;
  std::array<uint8_t, 256> scale_{};
};

// Each decoder turns pixel x of a row into 0xAARRGGBB. Only the bytes of that pixel are read,
// and the row is one that CheckDib measured, so x < width keeps every read inside the buffer.
struct Blue32 {  // 32 bits, blue, green, red, alpha bytes: screenshots, most images
  uint32_t operator()(const uint8_t* row, uint32_t x) const { return Load32(row + 4 * x); }
};

struct Rgb24 {
  uint32_t operator()(const uint8_t* row, uint32_t x) const {
    const uint8_t* p = row + 3 * x;
    return Argb(255, p[2], p[1], p[0]);
  }
};

struct Masked {  // 16 bits (555 or any masks) and 32 bits with masks of their own
  Channel red, green, blue, alpha;
  bool wide;
  uint32_t operator()(const uint8_t* row, uint32_t x) const {
    const uint32_t v = wide ? Load32(row + 4 * x)
                            : uint32_t{row[2 * x]} | uint32_t{row[2 * x + 1]} << 8;
    return Argb(alpha(v), red(v), green(v), blue(v));
  }
};

struct Indexed {  // 1, 4 and 8 bits through the colour table
  std::array<uint32_t, 256> colors;  // indices past the table's end show black
  uint32_t bits;
  uint32_t operator()(const uint8_t* row, uint32_t x) const {
    const uint32_t bit = x * bits;  // width < 2^28 and bits <= 8: no overflow
    const uint32_t byte = row[bit / 8];
    const uint32_t index = (byte >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
    return colors[index];
  }
};

struct Sums {
  uint64_t a = 0, r = 0, g = 0, b = 0;
};

// Box filter: output pixel (ox, oy) averages source columns [ox*w/tw, (ox+1)*w/tw) of rows
// [oy*h/th, (oy+1)*h/th); the thumbnail is never larger than the image, so no range is empty.
// Each source pixel is read once, row by row, which keeps a screenshot to a few milliseconds.
// Translucent pixels count by their alpha, so a transparent area's hidden colour stays hidden.
template <class Decode, bool kAlpha>
void BoxFilter(const DibLayout& d, const uint8_t* dib, const Decode& decode, Thumbnail& out) {
  const uint32_t w = d.width, h = d.height, tw = out.width, th = out.height;
  std::vector<uint32_t> columnStart(tw + 1);
  for (uint32_t ox = 0; ox <= tw; ++ox) {
    columnStart[ox] = static_cast<uint32_t>(uint64_t{ox} * w / tw);
  }
  std::vector<Sums> sums(tw);
  const uint8_t* pixels = dib + d.pixelOffset;
  for (uint32_t oy = 0; oy < th; ++oy) {
    const uint32_t y0 = static_cast<uint32_t>(uint64_t{oy} * h / th);
    const uint32_t y1 = static_cast<uint32_t>(uint64_t{oy + 1} * h / th);
    std::fill(sums.begin(), sums.end(), Sums{});
    for (uint32_t y = y0; y < y1; ++y) {
      const uint8_t* row = pixels + std::size_t{d.topDown ? y : h - 1 - y} * d.stride;
      for (uint32_t ox = 0; ox < tw; ++ox) {
        const uint32_t end = columnStart[ox + 1];
        for (uint32_t x = columnStart[ox]; x < end;) {
          // 32-bit sums while they cannot overflow (65536 × 255 × 255 < 2^32): 32-bit code
          // keeps four of them in registers, not four 64-bit ones.
          const uint32_t chunkEnd = end - x > 65536 ? x + 65536 : end;
          uint32_t sa = 0, sr = 0, sg = 0, sb = 0;
          for (; x < chunkEnd; ++x) {
            const uint32_t p = decode(row, x);
            const uint32_t a = kAlpha ? p >> 24 : 1;
            sa += a;
            sr += ((p >> 16) & 0xFF) * a;
            sg += ((p >> 8) & 0xFF) * a;
            sb += (p & 0xFF) * a;
          }
          sums[ox].a += sa;
          sums[ox].r += sr;
          sums[ox].g += sg;
          sums[ox].b += sb;
        }
      }
    }
    for (uint32_t ox = 0; ox < tw; ++ox) {
      const uint64_t n = uint64_t{columnStart[ox + 1] - columnStart[ox]} * (y1 - y0);
      const Sums& s = sums[ox];
      // Opaque: the plain mean. Translucent: sums of colour × alpha over 255 n give the mean
      // of the premultiplied colours, and the mean alpha.
      const uint64_t div = kAlpha ? 255 * n : n;
      const uint64_t alpha = kAlpha ? (s.a + n / 2) / n : 255;
      out.pixels[std::size_t{oy} * tw + ox] =
          Argb(static_cast<uint32_t>(alpha), static_cast<uint32_t>((s.r + div / 2) / div),
               static_cast<uint32_t>((s.g + div / 2) / div),
               static_cast<uint32_t>((s.b + div / 2) / div));
    }
  }
}

template <class Decode>
void Filter(const DibLayout& d, const uint8_t* dib, const Decode& decode, bool alpha,
            Thumbnail& out) {
  if (alpha) {
    BoxFilter<Decode, true>(d, dib, decode, out);
  } else {
    BoxFilter<Decode, false>(d, dib, decode, out);
  }
}

template <class Decode>
bool AnyAlpha(const DibLayout& d, const uint8_t* dib, const Decode& decode) {
  for (uint32_t y = 0; y < d.height; ++y) {
    const uint8_t* row = dib + d.pixelOffset + std::size_t{y} * d.stride;
    for (uint32_t x = 0; x < d.width; ++x) {
      if ((decode(row, x) >> 24) != 0) return true;
    }
  }
  return false;
}

std::optional<Thumbnail> Make(const DibLayout& d, const uint8_t* dib, uint32_t box) {
  try {
    Thumbnail out;
    const ThumbnailSize size = FitThumbnail(d.width, d.height, box);
    out.width = size.width;
    out.height = size.height;
    out.pixels.resize(std::size_t{size.width} * size.height);

    if (d.bitCount <= 8) {
      Indexed decode{{}, d.bitCount};
      for (uint32_t i = 0; i < d.paletteCount; ++i) {
        const uint8_t* q = dib + d.paletteOffset + 4 * std::size_t{i};
        decode.colors[i] = Argb(255, q[2], q[1], q[0]);
      }
      for (uint32_t i = d.paletteCount; i < 256; ++i) decode.colors[i] = Argb(255, 0, 0, 0);
      Filter(d, dib, decode, false, out);
    } else if (d.bitCount == 24) {
      Filter(d, dib, Rgb24{}, false, out);
    } else if (d.bitCount == 32 && d.redMask == 0x00FF0000 && d.greenMask == 0x0000FF00 &&
               d.blueMask == 0x000000FF && (d.alphaMask == 0xFF000000 || d.alphaMask == 0)) {
      Filter(d, dib, Blue32{}, d.alphaMask != 0 && AnyAlpha(d, dib, Blue32{}), out);
    } else {
      const Masked decode{Channel(d.redMask), Channel(d.greenMask), Channel(d.blueMask),
                          Channel(d.alphaMask), d.bitCount == 32};
      Filter(d, dib, decode, d.alphaMask != 0 && AnyAlpha(d, dib, decode), out);
    }
    return out;
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
}

}  // namespace

ThumbnailSize FitThumbnail(uint32_t width, uint32_t height, uint32_t box) {
  box = std::max<uint32_t>(box, 1);
  if (width <= box && height <= box) return {width, height};
  const auto scaled = [box](uint32_t side, uint32_t longest) {
    const uint64_t s = (uint64_t{side} * box + longest / 2) / longest;
    return static_cast<uint32_t>(std::max<uint64_t>(s, 1));
  };
  if (width >= height) return {box, scaled(height, width)};
  return {scaled(width, height), box};
}

std::optional<Thumbnail> MakeThumbnail(const uint8_t* dib, std::size_t size, uint32_t box) {
  const std::optional<DibLayout> layout = CheckDib(dib, size);
  if (!layout) return std::nullopt;
  return Make(*layout, dib, box);
}

std::optional<Thumbnail> MakeThumbnail(const Image& image, uint32_t box) {
  const std::shared_ptr<const Bytes> dib = image.Dib();
  if (!dib) return std::nullopt;
  return Make(image.layout(), dib->data(), box);
}

}  // namespace quorvel
