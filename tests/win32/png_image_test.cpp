// An image that came as "PNG", through the system's decoder under Wine as on Windows, into
// the program's image code: made a DIB, recorded with its original bytes, shown as a thumbnail.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "contract/png_fixtures.h"
#include "images/dib.h"
#include "images/image.h"
#include "images/thumbnail.h"
#include "platform/png_decode.h"

namespace quorvel {
namespace {

using ::testing::ElementsAreArray;
using png_fixtures::kRgba3x2;

TEST(PngImage, BecomesAnImageWithItsOriginalBytesAndAThumbnail) {
  const std::optional<DecodedPng> d = DecodePng(kRgba3x2.data(), kRgba3x2.size(), kMaxDibPixelBytes);
  ASSERT_TRUE(d);
  const std::optional<std::vector<uint8_t>> dib =
      Dib32FromTopDownBgra(d->width, d->height, d->pixels.data(), std::size_t{d->width} * 4);
  ASSERT_TRUE(dib);
  const std::optional<Image> image =
      Image::FromDib(dib->data(), dib->size(), kRgba3x2.data(), kRgba3x2.size());
  ASSERT_TRUE(image);
  EXPECT_EQ(image->Png(), kRgba3x2);
  EXPECT_EQ(ImageCaption(image->width(), image->height()), u"Image, 3 \u00D7 2");
  const std::optional<Thumbnail> t = MakeThumbnail(*image, 64);
  ASSERT_TRUE(t);
  // Premultiplied: the half-transparent white shows half bright, the transparent pixel not.
  EXPECT_THAT(t->pixels, ElementsAreArray({0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu,  //
                                           0x80808080u, 0x00000000u, 0xFF010203u}));
}

}  // namespace
}  // namespace quorvel
