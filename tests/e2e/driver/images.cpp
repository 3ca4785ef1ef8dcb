// Images on the clipboard as other programs put them there and read them back: a Windows
// program's CF_DIB and "PNG", and an X program's PNG through xclip.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "driver/driver.h"

namespace quorvel::e2e {
namespace {

// Holds the clipboard open for exactly its own lifetime, so each read or write opens and closes it
// around one piece of work. Copying is deleted so the clipboard is closed only once.
class ClipboardOpen {
 public:
  ClipboardOpen() {
    // Up to 200 tries, 5 ms apart, which is about a second, because the program under test may be
    // holding the clipboard at that moment.
    for (int i = 0; i < 200; ++i) {
      if (OpenClipboard(nullptr)) return;
      Sleep(5);
    }
    throw DriverError("another program could not open the clipboard for a second");
  }
  ~ClipboardOpen() { CloseClipboard(); }
  ClipboardOpen(const ClipboardOpen&) = delete;
  ClipboardOpen& operator=(const ClipboardOpen&) = delete;
};

// Copies the bytes into a movable global block, the form SetClipboardData takes. Empty input still
// gets a one-byte block, which is left unwritten.
HGLOBAL BlockOf(const Bytes& bytes) {
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes.empty() ? 1 : bytes.size());
  if (memory == nullptr) throw DriverError("out of memory for clipboard data");
  if (!bytes.empty()) std::memcpy(GlobalLock(memory), bytes.data(), bytes.size());
  GlobalUnlock(memory);
  return memory;
}

UINT PngFormat() { return RegisterClipboardFormatW(L"PNG"); }

// Returns nullopt when the format is absent or its block cannot be locked. Otherwise it returns
// the whole block, at the size GlobalSize reports.
std::optional<Bytes> ReadFormat(UINT format) {
  ClipboardOpen open;
  HANDLE data = GetClipboardData(format);
  if (data == nullptr) return std::nullopt;
  const auto* p = static_cast<const uint8_t*>(GlobalLock(data));
  if (p == nullptr) return std::nullopt;
  Bytes bytes(p, p + GlobalSize(data));
  GlobalUnlock(data);
  return bytes;
}

// Bitwise CRC-32 as PNG chunks use it. The mask 0u - (crc & 1) is all ones when the low bit is set
// and zero otherwise, so the polynomial is xored in only then.
uint32_t Crc32(const uint8_t* data, std::size_t size, uint32_t crc = 0) {
  crc = ~crc;
  for (std::size_t i = 0; i < size; ++i) {
    crc ^= data[i];
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
  }
  return ~crc;
}

void PutBig32(Bytes& out, uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<uint8_t>(v >> s));
}

// The length counts only the data, while the CRC covers both type and data. For example, the empty
// IEND chunk becomes 12 bytes: length 0, "IEND", and the CRC of those four letters.
void Chunk(Bytes& out, const char* type, const Bytes& data) {
  PutBig32(out, static_cast<uint32_t>(data.size()));
  Bytes typed(type, type + 4);
  typed.insert(typed.end(), data.begin(), data.end());
  out.insert(out.end(), typed.begin(), typed.end());
  PutBig32(out, Crc32(typed.data(), typed.size()));
}

}  // namespace

// Builds a 40-byte header with a positive height, then width*height 32-bit pixels. Red rises
// across, green rises down, and the seed's low byte fills the rest, so different seeds give
// different images.
Bytes TestDib(uint32_t width, uint32_t height, uint32_t seed) {
  Bytes dib(40 + std::size_t{width} * height * 4, 0);
  const int32_t h = static_cast<int32_t>(height);
  const uint32_t header[] = {40, width, static_cast<uint32_t>(h)};
  std::memcpy(dib.data(), header, sizeof header);
  dib[12] = 1;   // planes
  dib[14] = 32;  // bits
  for (std::size_t i = 0; i < std::size_t{width} * height; ++i) {
    const uint32_t x = static_cast<uint32_t>(i % width), y = static_cast<uint32_t>(i / width);
    const uint32_t pixel = ((x * 255 / width) << 16) | ((y * 255 / height) << 8) | (seed & 0xFF);
    std::memcpy(dib.data() + 40 + 4 * i, &pixel, 4);
  }
  return dib;
}

// rgba holds one 0xRRGGBBAA value per pixel, row by row, and must have at least width*height
// entries.
Bytes TestPng(uint32_t width, uint32_t height, const std::vector<uint32_t>& rgba) {
  Bytes out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  Bytes ihdr;
  PutBig32(ihdr, width);
  PutBig32(ihdr, height);
  ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA
  Chunk(out, "IHDR", ihdr);
  // The rows uncompressed: filter 0 before each, in stored deflate blocks.
  Bytes raw;
  for (uint32_t y = 0; y < height; ++y) {
    raw.push_back(0);
    for (uint32_t x = 0; x < width; ++x) {
      const uint32_t p = rgba[std::size_t{y} * width + x];
      raw.insert(raw.end(), {static_cast<uint8_t>(p >> 24), static_cast<uint8_t>(p >> 16),
                             static_cast<uint8_t>(p >> 8), static_cast<uint8_t>(p)});
    }
  }
  // The two header bytes of a zlib stream come first, then stored deflate blocks, then the
  // Adler-32 of the raw bytes.
  Bytes z = {0x78, 0x01};
  // Each block carries the final flag, its length and the length's complement. For example, 70000
  // raw bytes give a 65535-byte block with flag 0 and a 4465-byte block with flag 1. The at == 0
  // test gives an empty image one empty final block; n == 0 then ends the loop.
  for (std::size_t at = 0; at < raw.size() || at == 0; at += 65535) {
    const std::size_t n = std::min<std::size_t>(65535, raw.size() - at);
    z.push_back(at + n >= raw.size() ? 1 : 0);
    z.insert(z.end(), {static_cast<uint8_t>(n), static_cast<uint8_t>(n >> 8),
                       static_cast<uint8_t>(~n), static_cast<uint8_t>(~n >> 8)});
    z.insert(z.end(), raw.begin() + static_cast<std::ptrdiff_t>(at),
             raw.begin() + static_cast<std::ptrdiff_t>(at + n));
    if (n == 0) break;
  }
  uint32_t a = 1, b = 0;
  for (uint8_t byte : raw) {
    a = (a + byte) % 65521;
    b = (b + a) % 65521;
  }
  PutBig32(z, (b << 16) | a);
  Chunk(out, "IDAT", z);
  Chunk(out, "IEND", {});
  return out;
}

void OtherProgramCopiesImage(const std::optional<Bytes>& dib, const std::optional<Bytes>& png) {
  ClipboardOpen open;
  EmptyClipboard();
  if (dib) SetClipboardData(CF_DIB, BlockOf(*dib));
  if (png) SetClipboardData(PngFormat(), BlockOf(*png));
}

std::optional<Bytes> OtherProgramReadsDib() { return ReadFormat(CF_DIB); }
std::optional<Bytes> OtherProgramReadsPng() { return ReadFormat(PngFormat()); }

// Empties this clipboard before starting xclip, so the PNG format found afterwards can only be
// xclip's. xclip reads the file under its Unix path in the background and is limited to 30 s; the
// check runs 250 times, 20 ms apart.
void XProgramCopiesPng(const Bytes& png) {
  wchar_t dir[MAX_PATH];
  GetTempPathW(MAX_PATH, dir);
  const std::wstring file = std::wstring(dir) + L"qv-e2e-x-image.png";
  FILE* out = _wfopen(file.c_str(), L"wb");
  if (out == nullptr) throw DriverError("cannot write " + Utf8(file));
  std::fwrite(png.data(), 1, png.size(), out);
  std::fclose(out);
  OtherProgramEmptiesClipboard();
  RunOnLinux("timeout 30 xclip -selection clipboard -quiet -t image/png -i < '" +
             UnixPath(file) + "' >/dev/null 2>&1 &");
  for (int i = 0; i < 250; ++i) {
    if (IsClipboardFormatAvailable(PngFormat())) return;
    Sleep(20);
  }
  throw DriverError("xclip's image did not reach Wine's clipboard within 5 s");
}

}  // namespace quorvel::e2e
