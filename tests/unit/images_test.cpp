/*
 * Tests the image code's reading of DIB headers, its thumbnails, the Image value and its PNG
 * compression, PNG size reading, hashing, captions and the size limit. DIBs are built byte by
 * byte: HeaderBytes writes a Header little-endian, MakeDib adds the colour table and rows in the
 * header's row order, and Blank, Cut, Grow and Poke32 derive malformed or padded variants.
 * Parameterised suites feed these to CheckDib, Image::FromDib and MakeThumbnail. The compression
 * suites also drive fakes for PNG decoding and background work, and their SetUp clears these so
 * scripted decodes and queued jobs do not carry between tests.
 */
#include <gmock/gmock.h>

#include <cstring>
#include <functional>
#include <ostream>

#include "images/dib.h"
#include "images/image.h"
#include "images/png_header.h"
#include "images/thumbnail.h"
#include "platform/fake/background_fake.h"
#include "platform/fake/png_decode_fake.h"

namespace quorvel {
namespace {

using ::testing::ElementsAreArray;

// ---- building DIBs byte by byte, as another program would

void Put32(Bytes& b, std::size_t at, uint32_t v) {
  // Little-endian, growing the buffer when the four bytes reach past its end.
  if (b.size() < at + 4) b.resize(at + 4);
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}
// Does not grow the buffer, so both bytes must already exist, as they do within a header.
void Put16(Bytes& b, std::size_t at, uint16_t v) {
  b[at] = static_cast<uint8_t>(v);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
}
void Append32(Bytes& b, uint32_t v) { Put32(b, b.size(), v); }

// Fields of a DIB header. The defaults describe a 2 × 2, 32-bit, uncompressed image with a 40-byte
// header.
struct Header {
  uint32_t size = 40;
  int32_t width = 2;
  int32_t height = 2;
  uint16_t planes = 1;
  uint16_t bits = 32;
  uint32_t compression = kDibRgb;
  uint32_t colorsUsed = 0;
  uint32_t sizeImage = 0;
  uint32_t masks[4] = {};  // red, green, blue, alpha: after a 40-byte header, else inside
};

Bytes HeaderBytes(const Header& h) {
  // A zeroed buffer of the header's own size, so fields that a V4 or V5 header adds beyond these
  // stay zero. The offsets are those of the Windows info header.
  Bytes b(h.size, 0);
  Put32(b, 0, h.size);
  Put32(b, 4, static_cast<uint32_t>(h.width));
  Put32(b, 8, static_cast<uint32_t>(h.height));
  Put16(b, 12, h.planes);
  Put16(b, 14, h.bits);
  Put32(b, 16, h.compression);
  Put32(b, 20, h.sizeImage);
  Put32(b, 32, h.colorsUsed);
  // Masks start at byte 40. For a 40-byte header, Put32 grows the buffer so three masks follow it;
  // a 52-byte header holds three inside it, and larger headers hold four, alpha included.
  if (h.compression == kDibBitfields) {
    const int count = h.size == 40 ? 3 : h.size == 52 ? 3 : 4;
    for (int i = 0; i < count; ++i) Put32(b, 40 + 4 * i, h.masks[i]);
  }
  return b;
}

// Row bits rounded up to whole 32-bit words, in bytes: 3 pixels at 24 bits are 72 bits, 3 words,
// 12 bytes.
std::size_t Stride(const Header& h) { return (std::size_t(h.width) * h.bits + 31) / 32 * 4; }

// A whole DIB: header, masks, colour table, then rows given top-down as raw pixel values
// (indices, 16-bit words, 0xRRGGBB or 32-bit words), stored in the header's row order.
Bytes MakeDib(const Header& h, const std::vector<uint32_t>& palette,
              const std::vector<uint32_t>& topDownPixels) {
  Bytes b = HeaderBytes(h);
  for (uint32_t c : palette) Append32(b, c);
  // A negative height means top-down rows; its absolute value is the row count.
  const uint32_t rows = static_cast<uint32_t>(h.height < 0 ? -h.height : h.height);
  const std::size_t stride = Stride(h);
  const std::size_t start = b.size();
  b.resize(start + stride * rows, 0);
  for (uint32_t y = 0; y < rows; ++y) {
    // Bottom-up images store the top row last, so row y goes to slot rows − 1 − y.
    uint8_t* row = b.data() + start + (h.height < 0 ? y : rows - 1 - y) * stride;
    for (uint32_t x = 0; x < uint32_t(h.width); ++x) {
      const uint32_t v = topDownPixels.at(std::size_t{y} * h.width + x);
      const std::size_t bit = std::size_t{x} * h.bits;
      if (h.bits < 8) {
        // Packed pixels fill each byte from its top bit: at 1 bit, x = 0 shifts by 7; at 4 bits, x
        // = 1 shifts by 0.
        row[bit / 8] |= static_cast<uint8_t>(v << (8 - h.bits - bit % 8));
      } else {
        // Wider pixels are written low byte first, so a 24-bit 0xRRGGBB lands as blue, green, red.
        for (uint32_t k = 0; k < h.bits / 8u; ++k) row[bit / 8 + k] = uint8_t(v >> (8 * k));
      }
    }
  }
  return b;
}

// A valid DIB of the header's size whose rows are all zero.
Bytes Blank(const Header& h) {
  // Up to 8 bits, the table has colorsUsed entries, or 2^bits when that is 0 (1024 bytes at 8
  // bits). Above 8 bits it has colorsUsed entries, usually none.
  std::vector<uint32_t> palette(h.bits <= 8 ? (h.colorsUsed ? h.colorsUsed : 1u << h.bits)
                                            : h.colorsUsed);
  const std::size_t pixels = std::size_t(h.width) * (h.height < 0 ? -h.height : h.height);
  return MakeDib(h, palette, std::vector<uint32_t>(pixels, 0));
}

// Drops the last `fewer` bytes. Grow appends 0xAB filler, and Poke32 overwrites one field of a
// copy.
Bytes Cut(Bytes b, std::size_t fewer) {
  b.resize(b.size() - fewer);
  return b;
}
Bytes Grow(Bytes b, std::size_t more) {
  b.resize(b.size() + more, 0xAB);
  return b;
}
Bytes Poke32(Bytes b, std::size_t at, uint32_t v) {
  Put32(b, at, v);
  return b;
}

// ---- hostile headers: refused, never read past the buffer (the fuzz target covers the rest)

struct HostileCase {
  const char* name;
  friend void PrintTo(const HostileCase& c, std::ostream* os) { *os << c.name; }
  std::function<Bytes()> make;
};

class HostileDib : public ::testing::TestWithParam<HostileCase> {};

TEST_P(HostileDib, IsRefusedWithoutAnImageOrThumbnail) {
  const Bytes bytes = GetParam().make();
  // An exact-size copy lets the address sanitizer see any read past the end.
  std::unique_ptr<uint8_t[]> exact(new uint8_t[bytes.size() + 1]);
  std::memcpy(exact.get(), bytes.data(), bytes.size());
  // All three entry points must refuse: the check, building an Image, and building a thumbnail.
  EXPECT_FALSE(CheckDib(exact.get(), bytes.size()));
  EXPECT_FALSE(Image::FromDib(exact.get(), bytes.size()));
  EXPECT_FALSE(MakeThumbnail(exact.get(), bytes.size(), 64));
}

// Shorthand 2 × 2 headers at 8, 16 and 32 bits.
const Header k8{.bits = 8};
const Header k16{.bits = 16};
const Header k32{.bits = 32};

// Poking offset 12 writes planes in the low half and bit count in the high half; offset 16 holds
// the compression and 32 the table count. TableCutShort keeps 80 of 1072 bytes, so the 256-entry
// table ends after 10 entries. TableClaimedButRowsTakeItsPlace needs 8 table bytes plus 16 bytes
// of rows, but has only 56 bytes in all.
INSTANTIATE_TEST_SUITE_P(
    Cases, HostileDib,
    ::testing::Values(
        HostileCase{"Empty", [] { return Bytes{}; }},
        HostileCase{"ThreeBytes", [] { return Bytes{40, 0, 0}; }},
        HostileCase{"HeaderLongerThanBuffer", [] { return Cut(HeaderBytes(k32), 1); }},
        HostileCase{"V5HeaderInA100ByteBuffer",
                    [] { return Poke32(Cut(Blank(Header{.width = 4, .height = 4}), 4), 0, 124); }},
        HostileCase{"CoreHeader", [] { return Poke32(Blank(k32), 0, 12); }},
        HostileCase{"HeaderSize41", [] { return Poke32(Blank(k32), 0, 41); }},
        HostileCase{"HeaderSizeHuge", [] { return Poke32(Blank(k32), 0, 0xFFFFFFFF); }},
        HostileCase{"ZeroByZero", [] { return HeaderBytes(Header{.width = 0, .height = 0}); }},
        HostileCase{"WidthZero", [] { return Poke32(Blank(k32), 4, 0); }},
        HostileCase{"WidthNegative", [] { return Poke32(Blank(k32), 4, 0xFFFFFFFE); }},
        HostileCase{"HeightZero", [] { return Poke32(Blank(k32), 8, 0); }},
        HostileCase{"HeightMostNegative", [] { return Poke32(Blank(k32), 8, 0x80000000); }},
        HostileCase{"HundredThousandSquare",
                    [] { return Poke32(Poke32(Blank(k32), 4, 100000), 8, 100000); }},
        HostileCase{"HundredThousandSquareTopDown",
                    [] { return Poke32(Poke32(Blank(k32), 4, 100000), 8, uint32_t(-100000)); }},
        HostileCase{"WidestPossibleRow", [] { return Poke32(Blank(k32), 4, 0x7FFFFFFF); }},
        HostileCase{"RowsWrapIn32Bits",  // 65536 × 65536 at 1 bit: 2^29 bytes
                    [] { return Poke32(Poke32(Blank(Header{.bits = 1}), 4, 65536), 8, 65536); }},
        HostileCase{"PlanesZero", [] { return Poke32(Blank(k32), 12, 0x00200000); }},
        HostileCase{"PlanesTwo", [] { return Poke32(Blank(k32), 12, 0x00200002); }},
        HostileCase{"BitCount0", [] { return Poke32(Blank(k32), 12, 0x00000001); }},
        HostileCase{"BitCount2", [] { return Poke32(Blank(k32), 12, 0x00020001); }},
        HostileCase{"BitCount15", [] { return Poke32(Blank(k32), 12, 0x000F0001); }},
        HostileCase{"BitCount64", [] { return Poke32(Blank(k32), 12, 0x00400001); }},
        HostileCase{"RunLength8", [] { return Poke32(Blank(k8), 16, 1); }},
        HostileCase{"RunLength4", [] { return Poke32(Blank(Header{.bits = 4}), 16, 2); }},
        HostileCase{"Jpeg", [] { return Poke32(Blank(k32), 16, 4); }},
        HostileCase{"Png", [] { return Poke32(Blank(k32), 16, 5); }},
        HostileCase{"AlphaBitfields", [] { return Poke32(Blank(k32), 16, 6); }},
        HostileCase{"UnknownCompression", [] { return Poke32(Blank(k32), 16, 0xFFFFFFFF); }},
        HostileCase{"BitfieldsAt24Bits",
                    [] { return Blank(Header{.bits = 24, .compression = kDibBitfields,
                                             .masks = {0xFF0000, 0xFF00, 0xFF}}); }},
        HostileCase{"BitfieldsAt8Bits",
                    [] { return Blank(Header{.bits = 8, .compression = kDibBitfields,
                                             .masks = {0xE0, 0x1C, 0x3}}); }},
        HostileCase{"BitfieldsMasksCutOff",
                    [] { return Cut(HeaderBytes(Header{.bits = 16, .compression = kDibBitfields,
                                                       .masks = {0xF800, 0x7E0, 0x1F}}), 4); }},
        HostileCase{"BitfieldsMasksAllZero",
                    [] { return Blank(Header{.bits = 16, .compression = kDibBitfields}); }},
        HostileCase{"BitfieldsMaskWithGap",
                    [] { return Blank(Header{.bits = 16, .compression = kDibBitfields,
                                             .masks = {0xF0F0, 0x0F00, 0x000F}}); }},
        HostileCase{"BitfieldsMaskPast16Bits",
                    [] { return Blank(Header{.bits = 16, .compression = kDibBitfields,
                                             .masks = {0x1F0000, 0x7E0, 0x1F}}); }},
        HostileCase{"V5AlphaMaskWithGap",
                    [] { return Blank(Header{.size = 124, .compression = kDibBitfields,
                                             .masks = {0xFF0000, 0xFF00, 0xFF, 0x0F00000F}}); }},
        HostileCase{"TableLongerThan1BitAllows",
                    [] { return Blank(Header{.bits = 1, .colorsUsed = 3}); }},
        HostileCase{"TableLongerThan8BitsAllow", [] { return Poke32(Blank(k8), 32, 257); }},
        HostileCase{"TableOf2To32Entries", [] { return Poke32(Blank(k8), 32, 0xFFFFFFFF); }},
        HostileCase{"TableBeside24BitsTooLong",
                    [] { return Blank(Header{.bits = 24, .colorsUsed = 257}); }},
        HostileCase{"TableCutShort", [] { return Cut(Blank(k8), 1024 - 40 + 8); }},
        HostileCase{"TableClaimedButRowsTakeItsPlace",
                    [] { return Poke32(Blank(Header{.bits = 24}), 32, 2); }},
        HostileCase{"RowsOneByteShort", [] { return Cut(Blank(k32), 1); }},
        HostileCase{"TopDownRowsOneByteShort",
                    [] { return Cut(Blank(Header{.width = 3, .height = -5, .bits = 24}), 1); }},
        HostileCase{"PaddingOfLastRowMissing",  // 3 pixels of 24 bits: 9 bytes a row, 12 stored
                    [] { return Cut(Blank(Header{.width = 3, .height = 1, .bits = 24}), 3); }},
        HostileCase{"HeightTwiceTheRows", [] { return Poke32(Blank(k32), 8, 4); }}),
    [](const ::testing::TestParamInfo<HostileCase>& info) { return info.param.name; });

// Over the pixel limit with every byte present: refused before anything is copied or scaled.
TEST(DibLimits, PixelsBeyondTheLimitAreRefusedEvenWhenPresent) {
  // 16384 × 16385 at 1 bit: one row past 2^28 pixels, in 32 MiB.
  Bytes bytes = HeaderBytes(Header{.width = 16384, .height = 16385, .bits = 1});
  // Adds 8 bytes for the two-entry table, then 2048 bytes a row for 16385 rows, so every row is
  // present.
  bytes.resize(bytes.size() + 8 + 2048 * 16385);
  EXPECT_FALSE(CheckDib(bytes.data(), bytes.size()));
  // At 16384 rows the pixel count is exactly 2^28, which is accepted.
  Put32(bytes, 8, 16384);
  EXPECT_TRUE(CheckDib(bytes.data(), bytes.size()));
}

// ---- what a valid header says

struct LayoutCase {
  const char* name;
  friend void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }
  Bytes dib;
  std::size_t pixelOffset;
  uint32_t paletteCount;
  std::size_t stride;
  bool topDown;
};

class DibLayoutOf : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(DibLayoutOf, PlacesTableAndRows) {
  const LayoutCase& c = GetParam();
  const std::optional<DibLayout> d = CheckDib(c.dib.data(), c.dib.size());
  ASSERT_TRUE(d);
  EXPECT_EQ(d->pixelOffset, c.pixelOffset);
  EXPECT_EQ(d->paletteCount, c.paletteCount);
  EXPECT_EQ(d->stride, c.stride);
  EXPECT_EQ(d->topDown, c.topDown);
  // usedBytes is where the rows end, slack excluded.
  EXPECT_EQ(d->usedBytes(), c.pixelOffset + c.stride * d->height);
}

// 33 pixels at 1 bit need 33 bits, which is 2 words, so the stride is 8 and the rows start after
// 40 + 2 × 4 table bytes. A short 3-entry 4-bit table puts the rows at 52. A table beside 24-bit
// pixels is honoured. sizeImage and slack are ignored.
INSTANTIATE_TEST_SUITE_P(
    Cases, DibLayoutOf,
    ::testing::Values(
        LayoutCase{"OneBitFullTable", Blank(Header{.width = 33, .bits = 1}), 48, 2, 8, false},
        LayoutCase{"FourBitsShortTable", Blank(Header{.width = 3, .bits = 4, .colorsUsed = 3}),
                   52, 3, 4, false},
        LayoutCase{"EightBitsImpliedTable", Blank(k8), 40 + 1024, 256, 4, false},
        LayoutCase{"TwentyFourBitsPadded", Blank(Header{.width = 3, .height = -2, .bits = 24}),
                   40, 0, 12, true},
        LayoutCase{"TableBesideDirectColours", Blank(Header{.bits = 24, .colorsUsed = 2}), 48,
                   2, 8, false},
        LayoutCase{"MasksAfterInfoHeader",
                   Blank(Header{.bits = 16, .compression = kDibBitfields,
                                .masks = {0xF800, 0x7E0, 0x1F}}),
                   52, 0, 4, false},
        LayoutCase{"MasksInsideV5",
                   Blank(Header{.size = 124, .compression = kDibBitfields,
                                .masks = {0xFF0000, 0xFF00, 0xFF, 0xFF000000}}),
                   124, 0, 8, false},
        LayoutCase{"SizeImageIgnored", Poke32(Blank(k32), 20, 0xFFFFFFFF), 40, 0, 8, false},
        LayoutCase{"SlackAfterRows", Grow(Blank(k32), 5), 40, 0, 8, false}),
    [](const ::testing::TestParamInfo<LayoutCase>& info) { return info.param.name; });

// ---- thumbnails: every format decoded to premultiplied 0xAARRGGBB, top row first

constexpr uint32_t R = 0xFFFF0000, G = 0xFF00FF00, B = 0xFF0000FF, W = 0xFFFFFFFF,
                   K = 0xFF000000;

// A DIB small enough for the box, so its thumbnail keeps its size and the expected pixels are the
// source pixels.
struct PixelCase {
  const char* name;
  friend void PrintTo(const PixelCase& c, std::ostream* os) { *os << c.name; }
  Bytes dib;
  std::vector<uint32_t> expected;  // the thumbnail of an image that fits the box: its pixels
};

class ThumbnailPixels : public ::testing::TestWithParam<PixelCase> {};

TEST_P(ThumbnailPixels, DecodeEachFormat) {
  const std::optional<Thumbnail> t = MakeThumbnail(GetParam().dib.data(), GetParam().dib.size(), 64);
  ASSERT_TRUE(t);
  const DibLayout d = *CheckDib(GetParam().dib.data(), GetParam().dib.size());
  EXPECT_EQ(t->width, d.width);
  EXPECT_EQ(t->height, d.height);
  EXPECT_THAT(t->pixels, ElementsAreArray(GetParam().expected));
}

// 9 × 2 at 1 bit, written out by hand: rows bottom-up, 4 bytes each, the leftmost pixel in the
// top bit; the ninth pixel sits in the second byte.
Bytes OneBitByHand() {
  // Two table entries follow: red, then blue.
  Bytes b = HeaderBytes(Header{.width = 9, .height = 2, .bits = 1});
  for (uint32_t c : {0x00FF0000u, 0x000000FFu}) Append32(b, c);  // red, blue
  for (uint8_t v : {0x00, 0x80, 0x00, 0x00,     // bottom row: pixel 8 blue
                    0x80, 0x00, 0x00, 0x00}) {  // top row: pixel 0 blue
    b.push_back(v);
  }
  return b;
}

// Top row first: only the top row's first pixel and the bottom row's last pixel are blue.
std::vector<uint32_t> OneBitByHandPixels() {
  std::vector<uint32_t> p(18, R);
  p[0] = B;
  p[17] = B;
  return p;
}

std::vector<uint32_t> EightBitPalette() {
  // Only entries 7 and 200 differ from the filler colour.
  std::vector<uint32_t> p(256, 0x123456);
  p[200] = 0xFFFFFF;
  p[7] = 0x00FF00;
  return p;
}

// A 555 channel of 16 expands to 16 << 3 | 16 >> 2 = 0x84, and 565's 0x0841 holds 1, 2, 1, each
// expanding to 8. Indices past the table give opaque black. When every 32-bit alpha byte is zero,
// the image is taken as opaque. Once any alpha byte is set, alpha is used and premultiplied: 0x80
// alpha halves 0xFF red to 0x80, and a zero-alpha pixel becomes 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, ThumbnailPixels,
    ::testing::Values(
        PixelCase{"OneBitByHand", OneBitByHand(), OneBitByHandPixels()},
        PixelCase{"OneBit", MakeDib(Header{.bits = 1}, {0xFF0000, 0x0000FF}, {1, 0, 0, 1}),
                  {B, R, R, B}},
        PixelCase{"FourBitsIndexPastTableIsBlack",
                  MakeDib(Header{.bits = 4, .colorsUsed = 3}, {0xFF0000, 0x00FF00, 0x0000FF},
                          {0, 1, 2, 5}),
                  {R, G, B, K}},
        PixelCase{"EightBits", MakeDib(Header{.bits = 8}, EightBitPalette(), {200, 7, 7, 200}),
                  {W, G, G, W}},
        PixelCase{"SixteenBits555", MakeDib(k16, {}, {0x7C00, 0x03E0, 0x001F, 0x4210}),
                  {R, G, B, 0xFF848484}},
        PixelCase{"SixteenBits565",
                  MakeDib(Header{.bits = 16, .compression = kDibBitfields,
                                 .masks = {0xF800, 0x07E0, 0x001F}},
                          {}, {0xF800, 0x07E0, 0x001F, 0x0841}),
                  {R, G, B, 0xFF080808}},
        PixelCase{"TwentyFourBitsPadded",
                  MakeDib(Header{.width = 3, .height = 1, .bits = 24}, {},
                          {0xFF0000, 0x00FF00, 0x0000FF}),
                  {R, G, B}},
        PixelCase{"ThirtyTwoBitsTopDownAlphaUnset",
                  MakeDib(Header{.height = -2}, {}, {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF}),
                  {R, G, B, W}},
        PixelCase{"ThirtyTwoBitsAlphaInReservedByte",
                  MakeDib(Header{.height = 1}, {}, {0x80FF0000, 0xFF00FF00}),
                  {0x80800000, G}},
        PixelCase{"ThirtyTwoBitsRedInLowByte",
                  MakeDib(Header{.compression = kDibBitfields, .masks = {0xFF, 0xFF00, 0xFF0000}},
                          {}, {0x0000FF, 0x00FF00, 0xFF0000, 0x808080}),
                  {R, G, B, 0xFF808080}},
        PixelCase{"V5WithAlpha",
                  MakeDib(Header{.size = 124, .compression = kDibBitfields,
                                 .masks = {0xFF0000, 0xFF00, 0xFF, 0xFF000000}},
                          {}, {0xFFFF0000, 0x80FF0000, 0x00FFFFFF, 0xFF0000FF}),
                  {R, 0x80800000, 0x00000000, B}},
        PixelCase{"V4Sixteen4444",
                  MakeDib(Header{.size = 108, .bits = 16, .compression = kDibBitfields,
                                 .masks = {0x0F00, 0x00F0, 0x000F, 0xF000}},
                          {}, {0xFF00, 0x0000, 0xF0F0, 0xF00F}),
                  {R, 0x00000000, G, B}}),
    [](const ::testing::TestParamInfo<PixelCase>& info) { return info.param.name; });

// A 32-bit bottom-up DIB of the given pixels, listed top row first.
Bytes Dib32(uint32_t width, uint32_t height, const std::vector<uint32_t>& topDown) {
  return MakeDib(Header{.width = int32_t(width), .height = int32_t(height)}, {}, topDown);
}

TEST(ThumbnailScaling, AveragesTheAreaEachPixelCovers) {
  // Four 2 × 2 blocks: red; red beside blue; three white and one black; black but for one
  // unit of blue, which rounds away.
  const Bytes dib = Dib32(4, 4, {R, R, R, B,           //
                                 R, R, R, B,           //
                                 W, W, 0xFF000001, K,  //
                                 W, K, K, K});
  const std::optional<Thumbnail> t = MakeThumbnail(dib.data(), dib.size(), 2);
  ASSERT_TRUE(t);
  EXPECT_EQ(t->width, 2u);
  EXPECT_EQ(t->height, 2u);
  // Each output pixel is the rounded mean of its 2 × 2 block: red beside blue gives 0x80 in each
  // channel, and three whites with a black give 3 × 255 / 4 = 191.25, or 0xBF.
  EXPECT_THAT(t->pixels, ElementsAreArray({R, 0xFF800080u, 0xFFBFBFBFu, K}));
}

TEST(ThumbnailScaling, UnevenSpansCoverEverySourceColumnOnce) {
  const Bytes dib = Dib32(3, 1, {0x000010, 0x000020, 0x000041});
  const std::optional<Thumbnail> t = MakeThumbnail(dib.data(), dib.size(), 2);
  ASSERT_TRUE(t);
  // The first output pixel takes column 0 alone, and the second takes columns 1 and 2.
  EXPECT_THAT(t->pixels, ElementsAreArray({0xFF000010u, 0xFF000031u}));  // 0x61 / 2 rounds up
}

TEST(ThumbnailScaling, TransparentPixelsHideTheirColour) {
  const Bytes dib = MakeDib(Header{.height = 1}, {}, {0xFF0000FF, 0x00FF0000});
  const std::optional<Thumbnail> t = MakeThumbnail(dib.data(), dib.size(), 1);
  ASSERT_TRUE(t);
  // Averaging works on premultiplied values: opaque blue with transparent red gives alpha 255 / 2
  // rounded to 0x80, blue 0x80, and no red at all.
  EXPECT_THAT(t->pixels, ElementsAreArray({0x80000080u}));
}

// A recorded Image, with its slack stripped, gives the same thumbnail pixels as its source bytes.
TEST(ThumbnailScaling, ARecordedImageGivesTheSameThumbnail) {
  const Bytes dib = Grow(Dib32(3, 1, {R, G, B}), 7);
  const std::optional<Image> image = Image::FromDib(dib.data(), dib.size());
  ASSERT_TRUE(image);
  EXPECT_THAT(MakeThumbnail(*image, 2)->pixels,
              ElementsAreArray(MakeThumbnail(dib.data(), dib.size(), 2)->pixels));
}

// An image size, the box, and the size expected after fitting.
struct FitCase {
  const char* name;
  friend void PrintTo(const FitCase& c, std::ostream* os) { *os << c.name; }
  uint32_t width, height, box, fitWidth, fitHeight;
};

class FitThumbnailTo : public ::testing::TestWithParam<FitCase> {};

TEST_P(FitThumbnailTo, KeepsAspectWithinTheBox) {
  const FitCase& c = GetParam();
  const ThumbnailSize s = FitThumbnail(c.width, c.height, c.box);
  EXPECT_EQ(s.width, c.fitWidth);
  EXPECT_EQ(s.height, c.fitHeight);
}

// 1080 × 64 / 1920 = 36. An image already within the box keeps its size, a side that would scale
// below one pixel keeps one, and a zero box is treated as one.
INSTANTIATE_TEST_SUITE_P(
    Cases, FitThumbnailTo,
    ::testing::Values(FitCase{"Landscape", 1920, 1080, 64, 64, 36},
                      FitCase{"Portrait", 1080, 1920, 64, 36, 64},
                      FitCase{"HighDpiBox", 1920, 1080, 96, 96, 54},
                      FitCase{"Square", 500, 500, 64, 64, 64},
                      FitCase{"SmallStaysItsSize", 10, 3, 64, 10, 3},
                      FitCase{"ExactlyTheBox", 64, 64, 64, 64, 64},
                      FitCase{"ThinLineKeepsOnePixel", 3, 100000, 64, 1, 64},
                      FitCase{"WidestImage", 0x7FFFFFFF, 1, 64, 64, 1},
                      FitCase{"BoxZeroIsOne", 5, 5, 0, 1, 1}),
    [](const ::testing::TestParamInfo<FitCase>& info) { return info.param.name; });

// The result is bottom-up with no slack, and its thumbnail gives back the opaque source pixels
// unchanged.
TEST(Dib32FromTopDownBgra, GivesABottomUpDibOfTheSamePixels) {
  const std::vector<uint32_t> pixels = {R, G, B, W, K, 0xFF123456};
  const std::optional<Bytes> dib =
      Dib32FromTopDownBgra(3, 2, reinterpret_cast<const uint8_t*>(pixels.data()), 12);
  ASSERT_TRUE(dib);
  const std::optional<DibLayout> d = CheckDib(dib->data(), dib->size());
  ASSERT_TRUE(d);
  EXPECT_FALSE(d->topDown);
  EXPECT_EQ(d->usedBytes(), dib->size());
  EXPECT_THAT(MakeThumbnail(dib->data(), dib->size(), 64)->pixels, ElementsAreArray(pixels));
  // A zero width is refused even with a null pixel pointer.
  EXPECT_FALSE(Dib32FromTopDownBgra(0, 2, nullptr, 0));
  // 65536 × 1025 × 4 bytes of rows is one row past 2^28 bytes.
  EXPECT_FALSE(Dib32FromTopDownBgra(65536, 1025, nullptr, 0));  // past the byte limit
}

// ---- the image value

std::optional<Image> ImageOf(const Bytes& dib, const Bytes& png = {}) {
  return Image::FromDib(dib.data(), dib.size(), png.empty() ? nullptr : png.data(), png.size());
}

// Equality and hash weigh only header and rows; SameAs tells whether two values share one buffer.
TEST(ImageValue, EqualHeaderAndPixelsAreEqualWhateverTheSlackOrPng) {
  const Bytes dib = Dib32(3, 2, {R, G, B, W, K, R});
  const std::optional<Image> a = ImageOf(dib);
  const std::optional<Image> b = ImageOf(Grow(dib, 9), {0x89, 'P', 'N', 'G'});
  ASSERT_TRUE(a && b);
  EXPECT_TRUE(*a == *b);
  EXPECT_EQ(a->hash(), b->hash());
  EXPECT_FALSE(a->SameAs(*b));
  // dibBytes and Dib cover header and rows only; the 9 slack bytes are dropped.
  EXPECT_EQ(b->dibBytes(), dib.size());
  EXPECT_EQ(*b->Dib(), dib);
  EXPECT_EQ(b->Png(), (Bytes{0x89, 'P', 'N', 'G'}));
  EXPECT_TRUE(a->Png().empty());
  EXPECT_EQ(a->width(), 3u);
  EXPECT_EQ(a->height(), 2u);
}

TEST(ImageValue, OneByteOfPixelsOrHeaderMakesAnotherImage) {
  const Bytes dib = Dib32(3, 2, {R, G, B, W, K, R});
  Bytes pixel = dib;
  pixel.back() ^= 1;
  // Offset 24 is the horizontal resolution field, outside the pixels but still compared.
  const Bytes header = Poke32(dib, 24, 3780);  // pixels per metre: still the header
  // Negating the height keeps every byte of the rows but reverses their order, which counts as
  // another image.
  const Bytes flipped = Poke32(dib, 8, uint32_t(-2));  // the same bytes read top-down
  for (const Bytes& other : {pixel, header, flipped}) {
    EXPECT_TRUE(*ImageOf(dib) != *ImageOf(other));
  }
}

// Copying an Image shares its buffer: SameAs is true and both copies return the same DIB.
TEST(ImageValue, CopiesShareTheBytes) {
  const std::optional<Image> a = ImageOf(Dib32(2, 2, {R, G, B, W}));
  const Image b = *a;
  EXPECT_TRUE(b.SameAs(*a));
  EXPECT_EQ(b.Dib(), a->Dib());
}

// A V5 header points at a profile stored past the rows. The Image keeps only header and rows,
// rewrites the colour-space field and zeroes the profile's offset and size, so no field points
// past the bytes it keeps.
TEST(ImageValue, AColourProfileBehindTheRowsIsNotPointedAt) {
  Header h{.size = 124, .compression = kDibBitfields,
           .masks = {0xFF0000, 0xFF00, 0xFF, 0xFF000000}};
  Bytes dib = MakeDib(h, {}, {R, G, B, W});
  const std::size_t rowsEnd = dib.size();
  Put32(dib, 56, 0x4D424544);  // embedded profile
  // Offsets 112 and 116 hold the profile's position, here just past the rows, and its size of 16
  // bytes.
  Put32(dib, 112, static_cast<uint32_t>(rowsEnd));
  Put32(dib, 116, 16);
  dib.resize(rowsEnd + 16, 0x77);
  const std::optional<Image> image = ImageOf(dib);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->dibBytes(), rowsEnd);
  Bytes expected(dib.begin(), dib.begin() + rowsEnd);
  expected = Poke32(Poke32(Poke32(expected, 56, 0x73524742), 112, 0), 116, 0);
  EXPECT_EQ(*image->Dib(), expected);
}

// ---- held compressed: every layout the reader takes comes back as the bytes it restored before

// The layout's rows overwritten with varied bytes, padding and unused bits included: whatever
// another program left there comes back.
Bytes Scribbled(Bytes dib) {
  // Overwrites from the first pixel byte to the end of the rows, leaving header and table
  // untouched. The pattern varies, so a lost or moved byte would show.
  const DibLayout d = *CheckDib(dib.data(), dib.size());
  for (std::size_t i = d.pixelOffset; i < d.usedBytes(); ++i) {
    dib[i] = static_cast<uint8_t>(i * 131 + i / 7);
  }
  return dib;
}

// The same V5 profile fields as above; the offsets fall inside a 124-byte header.
Bytes WithProfile(Bytes dib) {
  const std::size_t rowsEnd = dib.size();
  Put32(dib, 56, 0x4D424544);  // embedded profile, behind the rows
  Put32(dib, 112, static_cast<uint32_t>(rowsEnd));
  Put32(dib, 116, 16);
  dib.resize(rowsEnd + 16, 0x77);
  return dib;
}

// A layout to round-trip and the row form its saved PNG is expected to use.
struct LayoutRoundTrip {
  const char* name;
  friend void PrintTo(const LayoutRoundTrip& c, std::ostream* os) { *os << c.name; }
  Bytes dib;
  PngRows rows;
};

class HeldCompressed : public ::testing::TestWithParam<LayoutRoundTrip> {
 protected:
  // Clears scripted decodes and queued background jobs left by other tests.
  void SetUp() override {
    fake::ForgetPngs();
    fake::ForgetBackgroundWork();
  }
};

TEST_P(HeldCompressed, EveryLayoutRestoresTheSameBytesBeforeDuringAndAfterEncoding) {
  const std::optional<Image> image = ImageOf(GetParam().dib);
  ASSERT_TRUE(image);
  const Bytes restored = *image->Dib();  // what a restore put back before images were compressed
  const Text caption = ImageCaption(image->width(), image->height());

  // Queues one encoding job. Until the fake runs it, the image still serves its bitmap.
  CompressInBackground(*image);
  ASSERT_EQ(fake::PendingBackgroundWork(), 1u);
  EXPECT_TRUE(image->HoldsBitmap()) << "a restore while the encoder runs takes the bitmap";
  EXPECT_EQ(*image->Dib(), restored);

  // After the job, the image holds only a PNG it made, not one from the clipboard, yet decodes
  // back to the same bytes.
  fake::FinishBackgroundWork();
  EXPECT_TRUE(image->Compressed());
  EXPECT_FALSE(image->HoldsBitmap());
  EXPECT_FALSE(image->PngIsOriginal());
  EXPECT_EQ(*image->Dib(), restored);
  EXPECT_EQ(image->dibBytes(), restored.size()) << "the limit still weighs the bitmap";
  EXPECT_EQ(ImageCaption(image->width(), image->height()), caption);

  // Saved and made again, as the history's store does.
  const std::optional<CompressedImage> saved = image->ToCompressed();
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->rows, GetParam().rows);
  const std::optional<Image> again = Image::FromCompressed(*saved);
  ASSERT_TRUE(again);
  EXPECT_EQ(*again->Dib(), restored);
  EXPECT_TRUE(*again == *image);
  EXPECT_EQ(again->hash(), image->hash());
}

// Every 32-bit layout is saved as top-down BGRA rows, every other layout as its stored bytes.
INSTANTIATE_TEST_SUITE_P(
    Layouts, HeldCompressed,
    ::testing::Values(
        LayoutRoundTrip{"OneBit", Scribbled(Blank(Header{.width = 9, .height = 3, .bits = 1})),
                        PngRows::kStoredBytes},
        LayoutRoundTrip{"FourBitsShortTable",
                        Scribbled(Blank(Header{.width = 5, .bits = 4, .colorsUsed = 3})),
                        PngRows::kStoredBytes},
        LayoutRoundTrip{"EightBits", Scribbled(Blank(Header{.width = 3, .height = -2, .bits = 8})),
                        PngRows::kStoredBytes},
        LayoutRoundTrip{"Sixteen555", Scribbled(Blank(Header{.width = 3, .bits = 16})),
                        PngRows::kStoredBytes},
        LayoutRoundTrip{"Sixteen565MasksAfterHeader",
                        Scribbled(Blank(Header{.width = 3, .bits = 16, .compression = kDibBitfields,
                                               .masks = {0xF800, 0x07E0, 0x001F}})),
                        PngRows::kStoredBytes},
        LayoutRoundTrip{"V4Sixteen4444",
                        Scribbled(Blank(Header{.size = 108, .bits = 16, .compression = kDibBitfields,
                                               .masks = {0x0F00, 0x00F0, 0x000F, 0xF000}})),
                        PngRows::kStoredBytes},
        LayoutRoundTrip{"TwentyFourPaddedBottomUp",
                        Scribbled(Blank(Header{.width = 3, .height = 4, .bits = 24})),
                        PngRows::kStoredBytes},
        LayoutRoundTrip{"TwentyFourTopDownTableBeside",
                        Scribbled(Blank(Header{.width = 4, .height = -3, .bits = 24,
                                               .colorsUsed = 2})),
                        PngRows::kStoredBytes},
        LayoutRoundTrip{"ThirtyTwoBottomUp", Scribbled(Blank(Header{.width = 5, .height = 3})),
                        PngRows::kTopDownBgra},
        LayoutRoundTrip{"ThirtyTwoTopDownWithSlack",
                        Grow(Scribbled(Blank(Header{.width = 2, .height = -3})), 6),
                        PngRows::kTopDownBgra},
        LayoutRoundTrip{"ThirtyTwoRedInLowByte",
                        Scribbled(Blank(Header{.compression = kDibBitfields,
                                               .masks = {0xFF, 0xFF00, 0xFF0000}})),
                        PngRows::kTopDownBgra},
        LayoutRoundTrip{"V2AndV3Headers",
                        Scribbled(Blank(Header{.size = 56, .compression = kDibBitfields,
                                               .masks = {0xFF0000, 0xFF00, 0xFF, 0xFF000000}})),
                        PngRows::kTopDownBgra},
        LayoutRoundTrip{"V5WithAnEmbeddedProfile",
                        WithProfile(Scribbled(Blank(Header{
                            .size = 124, .width = 3, .height = 2, .compression = kDibBitfields,
                            .masks = {0xFF0000, 0xFF00, 0xFF, 0xFF000000}}))),
                        PngRows::kTopDownBgra}),
    [](const ::testing::TestParamInfo<LayoutRoundTrip>& info) { return info.param.name; });

// A 4 × 3, 32-bit DIB whose rows hold the scribbled pattern.
class CompressedImageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fake::ForgetPngs();
    fake::ForgetBackgroundWork();
  }
  const Bytes dib_ = Scribbled(Dib32(4, 3, std::vector<uint32_t>(12)));
};

TEST_F(CompressedImageTest, AFailingEncoderOrAPngThatDoesNotGiveTheBytesBackKeepsTheBitmap) {
  const std::optional<Image> image = ImageOf(dib_);
  // With encoding failing, the job leaves the bitmap in place and ToCompressed has nothing to
  // return.
  fake::FailPngEncodes(true);
  CompressInBackground(*image);
  fake::FinishBackgroundWork();
  EXPECT_TRUE(image->HoldsBitmap());
  EXPECT_FALSE(image->Compressed());
  EXPECT_EQ(*image->Dib(), dib_);
  EXPECT_FALSE(image->ToCompressed()) << "nothing to save while no PNG can be made";

  // The encoder works again, but what it makes decodes to other pixels.
  fake::FailPngEncodes(false);
  const std::optional<CompressedImage> made = image->ToCompressed();
  ASSERT_TRUE(made);
  // Scripts the made PNG to decode to 48 bytes of 0x11, 4 × 3 pixels unlike the source, so the job
  // keeps the bitmap.
  fake::ScriptPng(made->png, DecodedPng{4, 3, Bytes(48, 0x11)});
  CompressInBackground(*image);
  fake::FinishBackgroundWork();
  EXPECT_TRUE(image->HoldsBitmap());
  EXPECT_EQ(*image->Dib(), dib_);
}

// When the image is gone before its job runs, the job encodes nothing.
TEST_F(CompressedImageTest, AnImageDroppedBeforeItsTurnIsNotEncoded) {
  std::optional<Image> image = ImageOf(dib_);
  CompressInBackground(*image);
  image.reset();
  fake::FinishBackgroundWork();
  EXPECT_EQ(fake::PngEncodes(), 0);
}

TEST_F(CompressedImageTest, APngFromTheClipboardIsHeldAsItsOwnBytes) {
  const Bytes png = {0x89, 'P', 'N', 'G', 3};
  const std::vector<uint8_t> bgra = {1, 2, 3, 0x80, 4, 5, 6, 0};
  fake::ScriptPng(png, DecodedPng{2, 1, bgra});
  // The second argument caps the decoded DIB's bytes: the 2 × 1 image needs 40 + 8 = 48, within
  // 1024.
  const std::optional<Image> image = Image::FromPng(png, 1024);
  ASSERT_TRUE(image);
  const Bytes dib = *Dib32FromTopDownBgra(2, 1, bgra.data(), 8);
  EXPECT_EQ(*image->Dib(), dib);
  // Once the bitmap is released, the image is held as the clipboard's own PNG, and Dib decodes it
  // again.
  image->ReleaseBitmap();
  EXPECT_TRUE(image->Compressed());
  EXPECT_TRUE(image->PngIsOriginal());
  EXPECT_EQ(image->Png(), png);
  EXPECT_EQ(*image->Dib(), dib) << "decoded again";
  CompressInBackground(*image);
  // A PNG from the clipboard already is the compressed form, so no job is queued.
  EXPECT_EQ(fake::PendingBackgroundWork(), 0u) << "nothing to encode";
  // kDibInfoHeader + 7 = 47, one byte short of the 48 this image needs.
  EXPECT_FALSE(Image::FromPng(png, kDibInfoHeader + 7)) << "decodes to more than allowed";
}

TEST_F(CompressedImageTest, SavedPartsThatDoNotAgreeMakeNoImage) {
  const std::optional<Image> image = ImageOf(dib_);
  const CompressedImage good = *image->ToCompressed();
  ASSERT_TRUE(Image::FromCompressed(good));
  // Each change is made to a copy of the good saved form, and only whether an image results is
  // returned.
  auto with = [&](const std::function<void(CompressedImage&)>& change) {
    CompressedImage c = good;
    change(c);
    return Image::FromCompressed(c).has_value();
  };
  EXPECT_FALSE(with([](CompressedImage& c) { c.dibHead.pop_back(); })) << "head cut";
  EXPECT_FALSE(with([](CompressedImage& c) { c.dibHead.push_back(0); })) << "head too long";
  // Sets the width field to 5, which disagrees with the image's width of 4.
  EXPECT_FALSE(with([](CompressedImage& c) { Put32(c.dibHead, 4, 5); })) << "other width";
  // A 32-bit layout saved as kStoredBytes no longer agrees with its head.
  EXPECT_FALSE(with([](CompressedImage& c) { c.rows = PngRows::kStoredBytes; }));
  // 20 bytes end before the PNG's width and height fields.
  EXPECT_FALSE(with([](CompressedImage& c) { c.png.resize(20); })) << "no PNG header";
}

// Bytes 16 to 23 hold the big-endian width 0x0F00 = 3840 and height 0x0870 = 2160. The DIB weight
// is 40 bytes plus 4 bytes a pixel.
TEST(PngSize, ReadFromTheHeaderAlone) {
  Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R',
               0,    0,   0x0F, 0,  0,    0,    0x08, 0x70};
  const std::optional<PngSize> size = ReadPngSize(png.data(), png.size());
  ASSERT_TRUE(size);
  EXPECT_EQ(size->width, 3840u);
  EXPECT_EQ(size->height, 2160u);
  EXPECT_EQ(DibBytesOfPng(*size), 40u + 3840u * 2160u * 4u);
  EXPECT_FALSE(ReadPngSize(png.data(), png.size() - 1));
  // Flipping a bit of the signature, the chunk length or the chunk type makes the header refused.
  for (std::size_t at : {std::size_t{0}, std::size_t{11}, std::size_t{12}}) {
    Bytes bad = png;
    bad[at] ^= 1;
    EXPECT_FALSE(ReadPngSize(bad.data(), bad.size())) << "byte " << at;
  }
  png[23] = 0, png[22] = 0;
  EXPECT_FALSE(ReadPngSize(png.data(), png.size())) << "height 0";
  // Height goes back to 256, and the width becomes 0x80000F00, above the signed 32-bit range.
  png[22] = 1, png[16] = 0x80;
  EXPECT_FALSE(ReadPngSize(png.data(), png.size())) << "width past 2^31 - 1";
}

// Every single-byte change alters the hash, and so does one more zero byte, so runs of zeros of
// different lengths hash differently.
TEST(HashBytes, SeesEveryByteAndTheLength) {
  Bytes bytes(67);
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 7);
  const uint64_t base = HashBytes(bytes.data(), bytes.size());
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    Bytes changed = bytes;
    changed[i] ^= 0x10;
    EXPECT_NE(HashBytes(changed.data(), changed.size()), base) << "byte " << i;
  }
  const Bytes zeros(40, 0);
  for (std::size_t n = 0; n < zeros.size(); ++n) {
    EXPECT_NE(HashBytes(zeros.data(), n), HashBytes(zeros.data(), n + 1)) << "length " << n;
  }
}

struct CaptionCase {
  const char* name;
  friend void PrintTo(const CaptionCase& c, std::ostream* os) { *os << c.name; }
  uint32_t width, height;
  Text caption;
};

class ImageCaptionOf : public ::testing::TestWithParam<CaptionCase> {};

TEST_P(ImageCaptionOf, NamesTheSizeWithATimesSign) {
  EXPECT_EQ(ImageCaption(GetParam().width, GetParam().height), GetParam().caption);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ImageCaptionOf,
    ::testing::Values(CaptionCase{"Screenshot", 1920, 1080, u"Image, 1920 \u00D7 1080"},
                      CaptionCase{"OnePixel", 1, 1, u"Image, 1 \u00D7 1"},
                      CaptionCase{"Widest", 2147483647, 1, u"Image, 2147483647 \u00D7 1"}),
    [](const ::testing::TestParamInfo<CaptionCase>& info) { return info.param.name; });

// K is 1024 bytes and the limit is inclusive: 4096 K takes 4,194,304 bytes, but not one byte more.
TEST(WithinImageLimit, CountsKAs1024Bytes) {
  EXPECT_TRUE(WithinImageLimit(4096 * 1024, 4096));
  EXPECT_FALSE(WithinImageLimit(4096 * 1024 + 1, 4096));
  EXPECT_TRUE(WithinImageLimit(1024, 1));
  EXPECT_FALSE(WithinImageLimit(1025, 1));
  EXPECT_TRUE(WithinImageLimit(9999u * 1024, 9999));
}

}  // namespace
}  // namespace quorvel
