// Draws Quorvel's icon, a clipboard with lines of text, as 32-bit pictures with alpha at every size
// that the shell asks for between 100 % and 400 % scaling, in two variants: one for light
// backgrounds (the light taskbar, Explorer, the installer) and one that stays readable on a dark
// taskbar. Writes the two .ico files that the resource compiler embeds.
//
//   make_icon DIR               writes DIR/quorvel.ico and DIR/quorvel-dark.ico
//   make_icon --check DIR       exit 1 when the files in DIR are not what this tool writes
//   make_icon --preview FILE    a PNG of every size of both variants on a light and a dark ground
// (the options combine)
//
// Each size is drawn for itself with its edges on whole pixels, so that the 16-pixel picture is
// as sharp as the 256-pixel one rather than a shrunken copy of it.

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr std::array<int, 8> kSizes = {16, 20, 24, 32, 40, 48, 64, 256};

struct Rgba {
  uint8_t r, g, b, a;
};

struct Palette {
  Rgba board, boardEdge, paper, line, clip, clipEdge;
};

// The light taskbar's variant: a dark board that stands out on light grounds.
constexpr Palette kLight = {{47, 74, 109, 255}, {28, 45, 68, 255},   {255, 255, 255, 255},
                            {59, 130, 196, 255}, {154, 165, 177, 255}, {60, 66, 74, 255}};
// The dark taskbar's variant: a light board and a light edge around it.
constexpr Palette kDark = {{126, 178, 229, 255}, {226, 238, 250, 255}, {255, 255, 255, 255},
                           {36, 84, 140, 255},   {205, 212, 220, 255}, {240, 244, 248, 255}};

class Picture {
 public:
  explicit Picture(int n) : n_(n), pixels_(static_cast<std::size_t>(n) * n, Rgba{0, 0, 0, 0}) {}

  int Size() const { return n_; }
  const Rgba& At(int x, int y) const { return pixels_[static_cast<std::size_t>(y) * n_ + x]; }

  // A rectangle with rounded corners, in pixels, painted over what is there; its coverage of each
  // pixel is sampled 8 × 8 times, so rounded corners get soft edges and straight ones stay sharp.
  void RoundRect(double x0, double y0, double x1, double y1, double radius, Rgba colour) {
    constexpr int kSamples = 8;
    for (int y = std::max(0, static_cast<int>(y0)); y < std::min(n_, static_cast<int>(std::ceil(y1))); ++y) {
      for (int x = std::max(0, static_cast<int>(x0)); x < std::min(n_, static_cast<int>(std::ceil(x1))); ++x) {
        int inside = 0;
        for (int sy = 0; sy < kSamples; ++sy) {
          for (int sx = 0; sx < kSamples; ++sx) {
            double px = x + (sx + 0.5) / kSamples;
            double py = y + (sy + 0.5) / kSamples;
            if (Inside(px, py, x0, y0, x1, y1, radius)) ++inside;
          }
        }
        if (inside > 0) Blend(x, y, colour, inside / double(kSamples * kSamples));
      }
    }
  }

 private:
  static bool Inside(double px, double py, double x0, double y0, double x1, double y1, double r) {
    if (px < x0 || px >= x1 || py < y0 || py >= y1) return false;
    double cx = std::clamp(px, x0 + r, x1 - r);
    double cy = std::clamp(py, y0 + r, y1 - r);
    double dx = px - cx, dy = py - cy;
    return dx * dx + dy * dy <= r * r;
  }

  // Straight alpha, the source over the picture.
  void Blend(int x, int y, Rgba src, double coverage) {
    Rgba& dst = pixels_[static_cast<std::size_t>(y) * n_ + x];
    double sa = src.a / 255.0 * coverage;
    double da = dst.a / 255.0;
    double oa = sa + da * (1 - sa);
    auto channel = [&](uint8_t s, uint8_t d) {
      return static_cast<uint8_t>(std::lround((s * sa + d * da * (1 - sa)) / oa));
    };
    if (oa <= 0) return;
    dst = Rgba{channel(src.r, dst.r), channel(src.g, dst.g), channel(src.b, dst.b),
               static_cast<uint8_t>(std::lround(oa * 255))};
  }

  int n_;
  std::vector<Rgba> pixels_;
};

// Whole pixels of a fraction of the size, never fewer than `least`.
double Px(int n, double fraction, double least = 1) {
  return std::max(least, std::round(n * fraction));
}

Picture Draw(int n, const Palette& p) {
  Picture pic(n);
  const double edge = Px(n, 1.0 / 32);  // one pixel up to 32, eight at 256
  // The board fills the height and most of the width: at 16 pixels every pixel counts.
  const double left = Px(n, 2.0 / 16, 0), right = n - left;
  const double top = Px(n, 1.5 / 16), bottom = n;
  const double radius = std::max(1.0, n / 12.0);
  pic.RoundRect(left, top, right, bottom, radius, p.boardEdge);
  pic.RoundRect(left + edge, top + edge, right - edge, bottom - edge, std::max(0.5, radius - edge),
                p.board);
  // The sheet of paper, with the board showing round it.
  const double margin = edge + Px(n, 1.0 / 16);
  const double paperTop = top + Px(n, 3.0 / 16);
  pic.RoundRect(left + margin, paperTop, right - margin, bottom - margin, n >= 48 ? n / 48.0 : 0,
                p.paper);
  // Lines of text: three, the last one shorter, one pixel thick at 16.
  const double lineLeft = left + margin + Px(n, 1.0 / 16);
  const double lineRight = right - margin - Px(n, 1.0 / 16);
  const double thick = Px(n, 1.0 / 16);
  const double step = Px(n, 2.5 / 16, 2);
  double y = paperTop + Px(n, 2.5 / 16);
  for (int i = 0; i < 3 && y + thick <= bottom - margin - edge; ++i, y += step) {
    double end = i == 2 ? lineLeft + std::round((lineRight - lineLeft) * 0.6) : lineRight;
    pic.RoundRect(lineLeft, y, end, y + thick, 0, p.line);
  }
  // The clip at the top, over the board's edge.
  const double clipLeft = Px(n, 5.0 / 16), clipRight = n - clipLeft;
  const double clipBottom = paperTop + Px(n, 1.0 / 16, 0);
  pic.RoundRect(clipLeft, 0, clipRight, clipBottom, std::max(0.5, n / 24.0), p.clipEdge);
  pic.RoundRect(clipLeft + edge, edge, clipRight - edge, clipBottom - edge,
                std::max(0.0, n / 24.0 - edge), p.clip);
  return pic;
}

void PutLe16(std::string& out, uint32_t v) {
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>((v >> 8) & 0xFF);
}
void PutLe32(std::string& out, uint32_t v) {
  PutLe16(out, v & 0xFFFF);
  PutLe16(out, v >> 16);
}
void PutBe32(std::string& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((v >> shift) & 0xFF);
}

void PngChunk(std::string& out, const char* type, const std::string& data) {
  PutBe32(out, static_cast<uint32_t>(data.size()));
  std::string body = std::string(type, 4) + data;
  out += body;
  PutBe32(out, static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()),
                                           static_cast<uInt>(body.size()))));
}

// RGBA rows, top first, as a PNG.
std::string Png(int width, int height, const std::vector<Rgba>& pixels) {
  std::string raw;
  for (int y = 0; y < height; ++y) {
    raw += '\0';  // no filter
    for (int x = 0; x < width; ++x) {
      const Rgba& c = pixels[static_cast<std::size_t>(y) * width + x];
      raw += {static_cast<char>(c.r), static_cast<char>(c.g), static_cast<char>(c.b),
              static_cast<char>(c.a)};
    }
  }
  uLongf size = compressBound(static_cast<uLong>(raw.size()));
  std::string packed(size, '\0');
  compress2(reinterpret_cast<Bytef*>(packed.data()), &size,
            reinterpret_cast<const Bytef*>(raw.data()), static_cast<uLong>(raw.size()), 9);
  packed.resize(size);
  std::string header;
  PutBe32(header, static_cast<uint32_t>(width));
  PutBe32(header, static_cast<uint32_t>(height));
  header += {8, 6, 0, 0, 0};  // 8 bits, RGBA
  std::string out = "\x89PNG\r\n\x1a\n";
  PngChunk(out, "IHDR", header);
  PngChunk(out, "IDAT", packed);
  PngChunk(out, "IEND", "");
  return out;
}

std::vector<Rgba> PixelsOf(const Picture& pic) {
  std::vector<Rgba> out;
  for (int y = 0; y < pic.Size(); ++y) {
    for (int x = 0; x < pic.Size(); ++x) out.push_back(pic.At(x, y));
  }
  return out;
}

// An icon image as Windows has read it since its first versions: a DIB of twice the height, its
// rows bottom-up in BGRA with straight alpha, then the AND mask that older code draws with.
std::string IconDib(const Picture& pic) {
  const int n = pic.Size();
  const int maskRow = ((n + 31) / 32) * 4;
  std::string out;
  PutLe32(out, 40);
  PutLe32(out, static_cast<uint32_t>(n));
  PutLe32(out, static_cast<uint32_t>(2 * n));
  PutLe16(out, 1);
  PutLe16(out, 32);
  PutLe32(out, 0);  // BI_RGB
  PutLe32(out, static_cast<uint32_t>(n * n * 4 + maskRow * n));
  for (int i = 0; i < 4; ++i) PutLe32(out, 0);
  for (int y = n - 1; y >= 0; --y) {
    for (int x = 0; x < n; ++x) {
      const Rgba& c = pic.At(x, y);
      out += {static_cast<char>(c.b), static_cast<char>(c.g), static_cast<char>(c.r),
              static_cast<char>(c.a)};
    }
  }
  for (int y = n - 1; y >= 0; --y) {
    std::string row(static_cast<std::size_t>(maskRow), '\0');
    for (int x = 0; x < n; ++x) {
      if (pic.At(x, y).a == 0) row[x / 8] = static_cast<char>(row[x / 8] | (0x80 >> (x % 8)));
    }
    out += row;
  }
  return out;
}

std::string IconFile(const Palette& palette) {
  std::vector<std::string> images;
  for (int n : kSizes) {
    Picture pic = Draw(n, palette);
    // The 256-pixel picture as PNG, as Windows has taken it since Vista: a quarter of the bytes.
    images.push_back(n >= 256 ? Png(n, n, PixelsOf(pic)) : IconDib(pic));
  }
  std::string out;
  PutLe16(out, 0);
  PutLe16(out, 1);  // an icon
  PutLe16(out, static_cast<uint32_t>(images.size()));
  uint32_t offset = static_cast<uint32_t>(6 + 16 * images.size());
  for (std::size_t i = 0; i < images.size(); ++i) {
    const int n = kSizes[i];
    out += static_cast<char>(n >= 256 ? 0 : n);  // 0 is 256
    out += static_cast<char>(n >= 256 ? 0 : n);
    out += '\0';  // no palette
    out += '\0';
    PutLe16(out, 1);
    PutLe16(out, 32);
    PutLe32(out, static_cast<uint32_t>(images[i].size()));
    PutLe32(out, offset);
    offset += static_cast<uint32_t>(images[i].size());
  }
  for (const std::string& image : images) out += image;
  return out;
}

// Every size of both variants at its own size, side by side, on a light ground and on a dark one.
std::string Preview() {
  constexpr int kGap = 12;
  int width = kGap;
  for (int n : kSizes) width += n + kGap;
  const int rowHeight = 256 + 2 * kGap;
  const int height = 4 * rowHeight;
  std::vector<Rgba> sheet(static_cast<std::size_t>(width) * height);
  const Rgba grounds[] = {{243, 243, 243, 255}, {32, 32, 32, 255}};
  const Palette* variants[] = {&kLight, &kDark};
  for (int row = 0; row < 4; ++row) {
    const Rgba ground = grounds[row % 2];
    for (int y = row * rowHeight; y < (row + 1) * rowHeight; ++y) {
      for (int x = 0; x < width; ++x) sheet[static_cast<std::size_t>(y) * width + x] = ground;
    }
    int left = kGap;
    for (int n : kSizes) {
      Picture pic = Draw(n, *variants[row / 2]);
      const int top = row * rowHeight + kGap + (256 - n);
      for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
          const Rgba& c = pic.At(x, y);
          Rgba& d = sheet[static_cast<std::size_t>(top + y) * width + left + x];
          auto mix = [&](uint8_t s, uint8_t g) {
            return static_cast<uint8_t>(std::lround((s * c.a + g * (255 - c.a)) / 255.0));
          };
          d = Rgba{mix(c.r, d.r), mix(c.g, d.g), mix(c.b, d.b), 255};
        }
      }
      left += n + kGap;
    }
  }
  return Png(width, height, sheet);
}

struct Output {
  const char* name;
  std::string bytes;
};

std::vector<Output> Outputs() {
  return {{"quorvel.ico", IconFile(kLight)}, {"quorvel-dark.ico", IconFile(kDark)}};
}

bool Write(const std::string& path, const std::string& bytes) {
  std::ofstream file(path, std::ios::binary);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(file);
}

std::string Read(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream out;
  out << file.rdbuf();
  return out.str();
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string writeDir, checkDir, preview;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--check" && i + 1 < args.size()) {
      checkDir = args[++i];
    } else if (args[i] == "--preview" && i + 1 < args.size()) {
      preview = args[++i];
    } else if (writeDir.empty() && args[i].rfind("--", 0) != 0) {
      writeDir = args[i];
    } else {
      std::fprintf(stderr, "usage: make_icon [DIR] [--check DIR] [--preview FILE]\n");
      return 2;
    }
  }
  int status = 0;
  if (!preview.empty()) {
    if (!Write(preview, Preview())) return 2;
    std::printf("make_icon: every size on a light and a dark ground: %s\n", preview.c_str());
  }
  for (const Output& o : Outputs()) {
    if (!writeDir.empty()) {
      if (!Write(writeDir + "/" + o.name, o.bytes)) return 2;
      std::printf("make_icon: wrote %s/%s (%zu bytes)\n", writeDir.c_str(), o.name, o.bytes.size());
    }
    if (!checkDir.empty() && Read(checkDir + "/" + o.name) != o.bytes) {
      std::printf("make_icon: %s/%s is not what the tool draws; run make_icon %s\n",
                  checkDir.c_str(), o.name, checkDir.c_str());
      status = 1;
    }
  }
  return status;
}
