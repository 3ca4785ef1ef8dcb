#pragma once
// An image remembered from the clipboard: its DIB, held once and shared by every copy of the
// value, and the PNG it came as, if it came as one.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "images/dib.h"
#include "platform/text.h"

namespace quorvel {

using Bytes = std::vector<uint8_t>;

class Image {
 public:
  // An image from a CF_DIB buffer (and the "PNG" bytes it was decoded from, if any), or nothing
  // when CheckDib refuses the buffer or memory for the copy runs out. Only the bytes the header
  // accounts for are kept: the slack a clipboard handle's allocation may carry is not part of
  // the image.
  static std::optional<Image> FromDib(const uint8_t* dib, std::size_t size,
                                      const uint8_t* png = nullptr, std::size_t pngSize = 0);

  uint32_t width() const { return shared_->layout.width; }
  uint32_t height() const { return shared_->layout.height; }
  const DibLayout& layout() const { return shared_->layout; }
  // The packed DIB to put back on the clipboard as CF_DIB.
  const Bytes& dib() const { return shared_->dib; }
  // What the "Limit images" setting weighs.
  std::size_t dibBytes() const { return shared_->dib.size(); }
  // The original "PNG" bytes, empty when the image came as a DIB.
  const Bytes& png() const { return shared_->png; }
  uint64_t hash() const { return shared_->hash; }
  // The same shared image, not merely an equal one.
  bool SameAs(const Image& other) const { return shared_ == other.shared_; }

  // Equal header and pixels, byte for byte (the PNG bytes do not count): the hashes first.
  friend bool operator==(const Image& a, const Image& b);
  friend bool operator!=(const Image& a, const Image& b) { return !(a == b); }

 private:
  struct Shared {
    DibLayout layout;
    Bytes dib;
    Bytes png;
    uint64_t hash = 0;
  };
  explicit Image(std::shared_ptr<const Shared> shared) : shared_(std::move(shared)) {}
  std::shared_ptr<const Shared> shared_;
};

// A 64-bit hash of a byte run, sixteen bytes a step; quick enough for a screenshot each time it
// changes, and only ever a first filter before an exact comparison.
uint64_t HashBytes(const uint8_t* data, std::size_t size);

// "Image, 1920 × 1080": the caption and tip of an image entry.
Text ImageCaption(uint32_t width, uint32_t height);

// Whether a DIB of `dibBytes` bytes stays within a limit of `limitK` K (1024 bytes each).
bool WithinImageLimit(std::size_t dibBytes, uint32_t limitK);

}  // namespace quorvel
