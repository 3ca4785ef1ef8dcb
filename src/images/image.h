#pragma once
// An image remembered from the clipboard. It is held compressed, losslessly, as a PNG: the
// original bytes when it came as a PNG, or a PNG made from its bitmap when it came as one. The
// bitmap (a packed DIB, what CF_DIB holds) is made again only when the image is put back. An
// image that came as a bitmap keeps it until its PNG is done (CompressInBackground) or for good
// when the encoder fails.
//
// Copies of an Image share one state. Only the GUI thread reads or changes it; the encoder's
// thread sees the bitmap's bytes alone, which never change.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "images/dib.h"
#include "platform/text.h"

namespace quorvel {

using Bytes = std::vector<uint8_t>;

// How the pixels of an image's PNG are the rows of its DIB.
enum class PngRows : uint8_t {
  // The PNG's 32-bit pixels, top row first, are the DIB's 4-byte pixels (blue, green, red and
  // the fourth byte), whichever way the DIB's rows run: a 32-bit DIB, or a PNG that came as one.
  kTopDownBgra = 0,
  // The PNG's 8-bit grey pixels are the DIB's row bytes as stored, padding included, one PNG
  // row a stored row: every other layout, byte for byte.
  kStoredBytes = 1,
};

// An image without its bitmap, as the history's store saves it: enough to make the image again.
struct CompressedImage {
  Bytes dibHead;  // every byte of the DIB before its rows: header, masks, colour table
  Bytes png;
  PngRows rows = PngRows::kTopDownBgra;
  bool pngIsOriginal = false;  // the PNG another program copied, put back beside the bitmap
  uint64_t hash = 0;           // HashBytes of the whole DIB, as made when it was recorded
};

class Image {
 public:
  // An image from a CF_DIB buffer, taken over without a copy, or nothing when CheckDib refuses
  // it. Only the bytes the header accounts for are kept: the slack a clipboard handle's
  // allocation may carry is not part of the image.
  static std::optional<Image> FromDib(Bytes dib);
  // The same from bytes that stay the caller's (copied), with the "PNG" bytes it was decoded
  // from, if any: such an image is held as that PNG once ReleaseBitmap is called.
  static std::optional<Image> FromDib(const uint8_t* dib, std::size_t size,
                                      const uint8_t* png = nullptr, std::size_t pngSize = 0);
  // A PNG another program copied: decoded by the system (at most `maxDibBytes` of DIB), made a
  // 32-bit DIB, and held with its original bytes. Nothing when it does not decode.
  static std::optional<Image> FromPng(Bytes png, uint64_t maxDibBytes);
  // An image saved compressed, or nothing when its parts do not agree: a head CheckDibHead
  // refuses, or a PNG whose header does not declare the size of the rows. The pixels are not
  // decoded here; a PNG that no longer decodes shows when the bitmap is asked for.
  static std::optional<Image> FromCompressed(CompressedImage saved);

  uint32_t width() const { return shared_->layout.width; }
  uint32_t height() const { return shared_->layout.height; }
  const DibLayout& layout() const { return shared_->layout; }
  // What the "Limit images" setting weighs: the DIB's size, held or not.
  std::size_t dibBytes() const { return shared_->layout.usedBytes(); }
  uint64_t hash() const { return shared_->hash; }

  // The packed DIB to put back on the clipboard: the bitmap held, or made again from the PNG
  // (nothing when that fails, for want of memory).
  std::shared_ptr<const Bytes> Dib() const;
  // Whether the bitmap is held in memory.
  bool HoldsBitmap() const { return shared_->bitmap != nullptr; }
  // The PNG held (empty while an image that came as a bitmap waits for its encoding), and
  // whether it is the one another program copied, which goes back on the clipboard.
  const Bytes& Png() const { return shared_->png; }
  bool PngIsOriginal() const { return shared_->pngIsOriginal; }
  // True once the image is held as a PNG alone.
  bool Compressed() const { return !shared_->png.empty() && !shared_->bitmap; }
  // The saved form. While the image still waits for its PNG, it is encoded here, on the
  // caller's thread, without changing the image; nothing when that fails.
  std::optional<CompressedImage> ToCompressed() const;

  // Lets go of the bitmap when a PNG holds the image; otherwise keeps it.
  void ReleaseBitmap() const;
  // The same shared image, not merely an equal one.
  bool SameAs(const Image& other) const { return shared_ == other.shared_; }

  // Equal header and pixels: the hashes made at record, the sizes and the heads. The PNG bytes
  // do not count.
  friend bool operator==(const Image& a, const Image& b);
  friend bool operator!=(const Image& a, const Image& b) { return !(a == b); }

 private:
  struct Shared {
    DibLayout layout;
    Bytes head;  // the DIB's bytes before its rows
    uint64_t hash = 0;
    std::shared_ptr<const Bytes> bitmap;  // the whole DIB, while it is held
    Bytes png;
    PngRows rows = PngRows::kTopDownBgra;
    bool pngIsOriginal = false;
  };
  explicit Image(std::shared_ptr<Shared> shared) : shared_(std::move(shared)) {}
  static std::optional<Image> Hold(Bytes dib, Bytes png);

  std::shared_ptr<Shared> shared_;

  friend void CompressInBackground(const Image& image);
};

// Starts making the PNG of an image that came as a bitmap on the worker thread; once it is done
// the image holds the PNG instead of the bitmap. A failing encoder leaves the bitmap in place.
// Nothing to do for an image that holds a PNG already.
void CompressInBackground(const Image& image);

// A 64-bit hash of a byte run, sixteen bytes a step; quick enough for a screenshot each time it
// changes, and computed once when an image is recorded.
uint64_t HashBytes(const uint8_t* data, std::size_t size);

// "Image, 1920 × 1080": the caption and tip of an image entry.
Text ImageCaption(uint32_t width, uint32_t height);

// Whether a DIB of `dibBytes` bytes stays within a limit of `limitK` K (1024 bytes each).
bool WithinImageLimit(uint64_t dibBytes, uint32_t limitK);

}  // namespace quorvel
