// Arbitrary bytes as another program's CF_DIB: the checks, the recorded copy and the thumbnail
// must hold whatever the header claims, and read nothing past the buffer (the sanitizers see
// every byte; the buffer is copied to an allocation of exactly its size).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "images/dib.h"
#include "images/image.h"
#include "images/thumbnail.h"

using namespace quorvel;

namespace {

void CheckThumbnail(const std::optional<Thumbnail>& t, const DibLayout& d, uint32_t box) {
  if (!t) std::abort();
  if (t->width == 0 || t->height == 0 || t->width > d.width || t->height > d.height) std::abort();
  if (t->width > box || t->height > box) std::abort();
  if (t->pixels.size() != std::size_t{t->width} * t->height) std::abort();
  for (uint32_t p : t->pixels) {
    const uint32_t a = p >> 24;
    // Premultiplied: no colour exceeds its alpha.
    if (((p >> 16) & 0xFF) > a || ((p >> 8) & 0xFF) > a || (p & 0xFF) > a) std::abort();
  }
}

}  // namespace

// The road of a decoded "PNG": its top-down pixels made a DIB must come back unchanged as the
// thumbnail of an image that fits the box, once made opaque.
void CheckDecodedPixelsRoundTrip(const uint8_t* data, size_t size) {
  if (size < 2) return;
  const uint32_t width = 1 + data[0] % 17, height = 1 + data[1] % 17;
  if (size - 2 < std::size_t{width} * height * 4) return;
  std::vector<uint32_t> pixels(std::size_t{width} * height);
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    const uint8_t* p = data + 2 + 4 * i;
    pixels[i] = 0xFF000000u | uint32_t{p[2]} << 16 | uint32_t{p[1]} << 8 | p[0];
  }
  const std::optional<std::vector<uint8_t>> dib = Dib32FromTopDownBgra(
      width, height, reinterpret_cast<const uint8_t*>(pixels.data()), std::size_t{width} * 4);
  if (!dib) std::abort();
  const std::optional<Image> image = Image::FromDib(dib->data(), dib->size(), data, size);
  if (!image) std::abort();
  const std::optional<Thumbnail> t = MakeThumbnail(*image, 17);
  if (!t || t->pixels != pixels) std::abort();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CheckDecodedPixelsRoundTrip(data, size);
  std::vector<uint8_t> dib(data, data + size);
  const std::optional<DibLayout> d = CheckDib(dib.data(), dib.size());
  if (!d) {
    if (Image::FromDib(dib.data(), dib.size()) || MakeThumbnail(dib.data(), dib.size(), 64)) {
      std::abort();
    }
    return 0;
  }
  if (d->usedBytes() > size || d->pixelOffset < d->paletteOffset ||
      d->paletteOffset + 4 * std::size_t{d->paletteCount} > d->pixelOffset ||
      d->stride * d->height != d->pixelBytes) {
    std::abort();
  }

  const std::optional<Image> image = Image::FromDib(dib.data(), dib.size(), data, size);
  if (!image || image->dibBytes() != d->usedBytes() || image->width() != d->width) std::abort();
  const std::optional<Image> again = Image::FromDib(*image->Dib());
  if (!again || !(*again == *image) || again->hash() != image->hash()) std::abort();

  const uint32_t box = size > 0 ? 1 + data[size - 1] % 70 : 64;
  CheckThumbnail(MakeThumbnail(dib.data(), dib.size(), box), *d, box);
  CheckThumbnail(MakeThumbnail(*image, 64), *d, 64);
  return 0;
}
