#pragma once
// Device-independent bitmaps as another program puts them on the clipboard (CF_DIB): a header,
// optional colour masks and colour table, then the pixel rows. Every byte of such a buffer is
// the other program's to choose, so nothing reads it before CheckDib has measured it against
// the buffer's real size.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace quorvel {

// Header sizes: BITMAPINFOHEADER, its two undocumented mask-carrying extensions, V4 and V5.
constexpr uint32_t kDibInfoHeader = 40;
constexpr uint32_t kDibV2Header = 52;
constexpr uint32_t kDibV3Header = 56;
constexpr uint32_t kDibV4Header = 108;
constexpr uint32_t kDibV5Header = 124;

constexpr uint32_t kDibRgb = 0;        // BI_RGB
constexpr uint32_t kDibBitfields = 3;  // BI_BITFIELDS

// Nothing larger is taken: 256 MiB of pixel rows, and as many pixels (which bounds the work of
// a thumbnail of a 1-bit image).
constexpr uint64_t kMaxDibPixelBytes = uint64_t{1} << 28;
constexpr uint64_t kMaxDibPixels = uint64_t{1} << 28;

// What a checked DIB holds and where. Every offset and length lies inside the buffer it was
// checked against.
struct DibLayout {
  uint32_t headerSize = 0;
  uint32_t width = 0;   // > 0
  uint32_t height = 0;  // > 0, whichever way the rows run
  bool topDown = false;  // a negative height in the header: the first row is the top one
  uint16_t bitCount = 0;  // 1, 4, 8, 16, 24 or 32
  uint32_t compression = kDibRgb;
  // Where red, green, blue and alpha sit in a 16- or 32-bit pixel (alpha 0: none named).
  uint32_t redMask = 0, greenMask = 0, blueMask = 0, alphaMask = 0;
  std::size_t paletteOffset = 0;  // the colour table, 4 bytes (blue, green, red, 0) an entry
  uint32_t paletteCount = 0;      // entries present; a pixel may still name a higher index
  std::size_t pixelOffset = 0;
  std::size_t stride = 0;      // bytes per row, a multiple of 4
  std::size_t pixelBytes = 0;  // stride * height
  std::size_t usedBytes() const { return pixelOffset + pixelBytes; }
};

// The layout of a packed DIB, or nothing when the buffer is not one Quorvel takes: an unknown
// header size, a width or height of 0 (or a height of -2^31), planes other than 1, a bit count
// other than 1/4/8/16/24/32, any compression but BI_RGB and BI_BITFIELDS (the latter with 16 or
// 32 bits and contiguous masks that name some colour), a colour table longer than the bit count
// allows (or than 256 entries beside 16 to 32 bits), more than kMaxDibPixelBytes of rows or
// kMaxDibPixels pixels, or a buffer shorter than header, masks, table and rows.
std::optional<DibLayout> CheckDib(const uint8_t* data, std::size_t size);

// The same checks on the head of a DIB alone (header, masks and colour table, all of which
// must be in the `size` bytes given), without its rows: what the header declares, before a row
// is copied.
std::optional<DibLayout> CheckDibHead(const uint8_t* data, std::size_t size);

// A bottom-up 32-bit BI_RGB DIB (BITMAPINFOHEADER, then the rows), the form most programs read,
// from top-down rows of blue, green, red, alpha bytes, `sourceStride` bytes apart. Gives nothing
// when the size is 0 or past the limits above.
std::optional<std::vector<uint8_t>> Dib32FromTopDownBgra(uint32_t width, uint32_t height,
                                                         const uint8_t* pixels,
                                                         std::size_t sourceStride);

}  // namespace quorvel
