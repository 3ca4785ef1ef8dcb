// The system's PNG encoder and the in-memory one keep one contract: what EncodePng makes,
// DecodePng gives back in the same format byte for byte, whichever way the rows were stored,
// and its header declares the size it was given.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <ostream>
#include <vector>

#include "platform/png_decode.h"
#include "platform/png_encode.h"

namespace quorvel {
namespace {

constexpr uint64_t kNoLimit = uint64_t{1} << 28;

uint32_t Big32(const uint8_t* p) {
  return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | uint32_t{p[3]};
}

struct RoundTripCase {
  const char* name;
  friend void PrintTo(const RoundTripCase& c, std::ostream* os) { *os << c.name; }
  uint32_t width, height;
  PngPixelFormat format;
  bool bottomUp;
};

// Every byte value, alpha 0 under colour included: a DIB's fourth byte is often 0 while its
// colours are not, and nothing may be lost to a "transparent" pixel.
std::vector<uint8_t> Pattern(std::size_t bytes) {
  std::vector<uint8_t> b(bytes);
  for (std::size_t i = 0; i < bytes; ++i) b[i] = static_cast<uint8_t>(i * 37 + i / 251);
  for (std::size_t i = 3; i < bytes; i += 8) b[i] = 0;
  return b;
}

class PngEncodeContract : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P(PngEncodeContract, DecodesToTheSameBytes) {
  const RoundTripCase& c = GetParam();
  const std::size_t row = std::size_t{c.width} * BytesPerPixel(c.format);
  const std::vector<uint8_t> topDown = Pattern(row * c.height);
  // Stored the other way round, as a bottom-up DIB holds them, and handed over last row first.
  std::vector<uint8_t> stored(topDown.size());
  for (uint32_t y = 0; y < c.height; ++y) {
    std::copy_n(topDown.begin() + static_cast<std::ptrdiff_t>(y * row), row,
                stored.begin() + static_cast<std::ptrdiff_t>((c.height - 1 - y) * row));
  }
  const PngPixels pixels =
      c.bottomUp ? PngPixels{c.width, c.height, c.format, stored.data() + (c.height - 1) * row,
                             -static_cast<std::ptrdiff_t>(row)}
                 : PngPixels{c.width, c.height, c.format, topDown.data(),
                             static_cast<std::ptrdiff_t>(row)};
  const std::optional<std::vector<uint8_t>> png = EncodePng(pixels);
  ASSERT_TRUE(png);
  // A PNG's signature, then its header chunk with the size.
  ASSERT_GE(png->size(), 24u);
  EXPECT_EQ(std::vector<uint8_t>(png->begin(), png->begin() + 16),
            (std::vector<uint8_t>{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I',
                                  'H', 'D', 'R'}));
  EXPECT_EQ(Big32(png->data() + 16), c.width);
  EXPECT_EQ(Big32(png->data() + 20), c.height);
  const std::optional<DecodedPng> back = DecodePng(png->data(), png->size(), kNoLimit, c.format);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->width, c.width);
  EXPECT_EQ(back->height, c.height);
  EXPECT_EQ(back->pixels, topDown);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PngEncodeContract,
    ::testing::Values(RoundTripCase{"Bgra", 5, 3, PngPixelFormat::kBgra32, false},
                      RoundTripCase{"BgraBottomUp", 7, 4, PngPixelFormat::kBgra32, true},
                      RoundTripCase{"GrayOddWidth", 13, 5, PngPixelFormat::kGray8, false},
                      RoundTripCase{"GrayBottomUp", 8, 3, PngPixelFormat::kGray8, true},
                      RoundTripCase{"OnePixel", 1, 1, PngPixelFormat::kBgra32, false},
                      RoundTripCase{"Screenshot", 1920, 1080, PngPixelFormat::kBgra32, true}),
    [](const ::testing::TestParamInfo<RoundTripCase>& info) { return info.param.name; });

TEST(PngEncodeContract, NothingIsMadeOfNoPixels) {
  const uint8_t byte = 0;
  EXPECT_FALSE(EncodePng(PngPixels{0, 1, PngPixelFormat::kGray8, &byte, 1}));
  EXPECT_FALSE(EncodePng(PngPixels{1, 0, PngPixelFormat::kGray8, &byte, 1}));
  EXPECT_FALSE(EncodePng(PngPixels{1, 1, PngPixelFormat::kGray8, nullptr, 1}));
}

TEST(PngEncodeContract, TheDecoderTakesNoMoreThanAllowedInTheFormatAskedFor) {
  const std::vector<uint8_t> gray = Pattern(6 * 2);
  const std::optional<std::vector<uint8_t>> png =
      EncodePng(PngPixels{6, 2, PngPixelFormat::kGray8, gray.data(), 6});
  ASSERT_TRUE(png);
  EXPECT_TRUE(DecodePng(png->data(), png->size(), 12, PngPixelFormat::kGray8));
  EXPECT_FALSE(DecodePng(png->data(), png->size(), 11, PngPixelFormat::kGray8));
}

}  // namespace
}  // namespace quorvel
