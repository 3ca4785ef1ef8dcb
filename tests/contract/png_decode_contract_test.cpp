// The system's PNG decoder and the in-memory one keep one contract: the same pixels for the
// same file, and nothing for a file that is cut, no PNG, or larger than the caller allows.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <vector>

#include "contract/png_fixtures.h"
#include "contract/png_harness.h"
#include "platform/png_decode.h"

namespace quorvel {
namespace {

using namespace png_fixtures;

constexpr uint64_t kNoLimit = uint64_t{1} << 28;

struct DecodeCase {
  const char* name;
  friend void PrintTo(const DecodeCase& c, std::ostream* os) { *os << c.name; }
  std::vector<uint8_t> png;
  uint64_t maxPixelBytes;
  bool decodes;
  uint32_t width = 0, height = 0;
  std::vector<uint8_t> bgra = {};
};

class PngDecodeContract : public ::testing::TestWithParam<DecodeCase> {
 protected:
  void SetUp() override {
    harness::SystemDecodes(kRgba3x2, DecodedPng{3, 2, kRgbaPixels});
    harness::SystemDecodes(kPalette2x2, DecodedPng{2, 2, kPalettePixels});
  }
};

TEST_P(PngDecodeContract, GivesTopDownStraightBgraOrNothing) {
  const DecodeCase& c = GetParam();
  const std::optional<DecodedPng> d = DecodePng(c.png.data(), c.png.size(), c.maxPixelBytes);
  ASSERT_EQ(d.has_value(), c.decodes);
  if (!d) return;
  EXPECT_EQ(d->width, c.width);
  EXPECT_EQ(d->height, c.height);
  EXPECT_EQ(d->pixels, c.bgra);
}

std::vector<uint8_t> Cut(std::vector<uint8_t> b, std::size_t fewer) {
  b.resize(b.size() - fewer);
  return b;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PngDecodeContract,
    ::testing::Values(
        DecodeCase{"Rgba", kRgba3x2, kNoLimit, true, 3, 2, kRgbaPixels},
        DecodeCase{"FourBitPalette", kPalette2x2, kNoLimit, true, 2, 2, kPalettePixels},
        DecodeCase{"ExactlyAtTheLimit", kRgba3x2, 24, true, 3, 2, kRgbaPixels},
        DecodeCase{"OneByteOverTheLimit", kRgba3x2, 23, false},
        DecodeCase{"ClaimsAHundredThousandSquare", kClaims100000Square, kNoLimit, false},
        DecodeCase{"CutInsideItsPixels", Cut(kRgba3x2, 30), kNoLimit, false},
        DecodeCase{"SignatureOnly", Cut(kRgba3x2, kRgba3x2.size() - 8), kNoLimit, false},
        DecodeCase{"NoPng", {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, kNoLimit, false}),
    [](const ::testing::TestParamInfo<DecodeCase>& info) { return info.param.name; });

}  // namespace
}  // namespace quorvel
