// The whole program under Wine, measured from outside as another program sees it.
//
//   qvbench copy-many N CHARS [PAUSE_MS]   copy N distinct texts of CHARS characters
//   qvbench copy-images N W H [PAUSE_MS]  copy N distinct 32-bit W × H images as CF_DIB
//   qvbench copy-x-pngs N W H [PAUSE_MS]  the same pictures made PNGs (by the system's encoder)
//                                          and copied from an X program through xclip
//   qvbench latency N [PAUSE_MS]           copy N distinct texts, 20 to 40 ms apart (or PAUSE_MS
//                                          apart), and time each one until the program shows it
//                                          in its tray tip
//
// The tip is watched through the end-to-end driver's tray spy: a window of the shell's tray
// class, to which the shell's notification call hands every icon record.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

#include "e2e/driver/driver.h"
#include "platform/png_encode.h"

namespace {

using quorvel::e2e::OtherProgramCopies;
using quorvel::e2e::Seconds;
using quorvel::e2e::Text;

Text Numbered(const char16_t* prefix, int i) {
  std::string digits = std::to_string(i);
  return Text(prefix) + Text(digits.begin(), digits.end());
}

int CopyMany(int n, std::size_t chars, DWORD pause) {
  for (int i = 0; i < n; ++i) {
    Text text(chars, u'x');
    Text tag = Numbered(u"qv-", i) + u" ";
    text.replace(0, std::min(tag.size(), text.size()), tag.substr(0, std::min(tag.size(), text.size())));
    OtherProgramCopies(text);
    Sleep(pause);
  }
  return 0;
}

int CopyImages(int n, uint32_t width, uint32_t height, DWORD pause) {
  for (int i = 0; i < n; ++i) {
    quorvel::e2e::OtherProgramCopiesImage(
        quorvel::e2e::TestDib(width, height, static_cast<uint32_t>(i + 1)), std::nullopt);
    Sleep(pause);
  }
  return 0;
}

int CopyXPngs(int n, uint32_t width, uint32_t height, DWORD pause) {
  for (int i = 0; i < n; ++i) {
    const quorvel::e2e::Bytes dib =
        quorvel::e2e::TestDib(width, height, static_cast<uint32_t>(i + 1));
    // Top-down for the encoder: the test DIB's rows run bottom-up.
    const std::size_t row = std::size_t{width} * 4;
    const uint8_t* rows = dib.data() + 40;
    const std::optional<std::vector<uint8_t>> png = quorvel::EncodePng(quorvel::PngPixels{
        width, height, quorvel::PngPixelFormat::kBgra32, rows + (height - 1) * row,
        -static_cast<std::ptrdiff_t>(row)});
    if (!png) {
      std::printf("copy-x-pngs: the encoder failed\n");
      return 1;
    }
    if (i == 0) std::printf("copy-x-pngs: %zu bytes a PNG\n", png->size());
    quorvel::e2e::XProgramCopiesPng(*png);
    Sleep(pause);
  }
  return 0;
}

int Latency(int n, DWORD fixedPause) {
  quorvel::e2e::TraySpy spy;
  std::vector<double> copiedAt(static_cast<std::size_t>(n), 0.0);
  unsigned seed = 12345;
  for (int i = 0; i < n; ++i) {
    seed = seed * 1103515245u + 12345u;
    Sleep(fixedPause > 0 ? fixedPause : 20 + (seed >> 16) % 21);  // any phase of the 10 ms poll
    OtherProgramCopies(Numbered(u"qv-lat ", i));
    copiedAt[static_cast<std::size_t>(i)] = Seconds();
  }
  Sleep(500);

  std::vector<double> seenAt(static_cast<std::size_t>(n), 0.0);
  for (const quorvel::e2e::TrayRecord& record : spy.Records()) {
    int number = -1;
    if (std::swscanf(record.tip.c_str(), L"qv-lat %d", &number) == 1 && number >= 0 &&
        number < n && seenAt[number] == 0) {
      seenAt[number] = record.seconds;
    }
  }
  std::vector<double> ms;
  for (int i = 0; i < n; ++i) {
    if (seenAt[i] > 0) ms.push_back((seenAt[i] - copiedAt[i]) * 1000.0);
  }
  if (ms.empty()) {
    std::printf("latency: no copy was seen in the tip\n");
    return 1;
  }
  std::sort(ms.begin(), ms.end());
  auto at = [&](double q) { return ms[std::min(ms.size() - 1, static_cast<std::size_t>(q * ms.size()))]; };
  std::printf("copy-to-record: %zu of %d copies seen; median %.1f ms, p99 %.1f ms, max %.1f ms\n",
              ms.size(), n, at(0.5), at(0.99), ms.back());
  return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc >= 4 && std::wstring(argv[1]) == L"copy-many") {
    DWORD pause = argc >= 5 ? static_cast<DWORD>(std::wcstoul(argv[4], nullptr, 10)) : 30;
    return CopyMany(static_cast<int>(std::wcstol(argv[2], nullptr, 10)),
                    static_cast<std::size_t>(std::wcstoul(argv[3], nullptr, 10)), pause);
  }
  if (argc >= 5 && std::wstring(argv[1]) == L"copy-images") {
    DWORD pause = argc >= 6 ? static_cast<DWORD>(std::wcstoul(argv[5], nullptr, 10)) : 200;
    return CopyImages(static_cast<int>(std::wcstol(argv[2], nullptr, 10)),
                      static_cast<uint32_t>(std::wcstoul(argv[3], nullptr, 10)),
                      static_cast<uint32_t>(std::wcstoul(argv[4], nullptr, 10)), pause);
  }
  if (argc >= 5 && std::wstring(argv[1]) == L"copy-x-pngs") {
    DWORD pause = argc >= 6 ? static_cast<DWORD>(std::wcstoul(argv[5], nullptr, 10)) : 300;
    return CopyXPngs(static_cast<int>(std::wcstol(argv[2], nullptr, 10)),
                     static_cast<uint32_t>(std::wcstoul(argv[3], nullptr, 10)),
                     static_cast<uint32_t>(std::wcstoul(argv[4], nullptr, 10)), pause);
  }
  if (argc >= 3 && std::wstring(argv[1]) == L"latency") {
    DWORD pause = argc >= 4 ? static_cast<DWORD>(std::wcstoul(argv[3], nullptr, 10)) : 0;
    return Latency(static_cast<int>(std::wcstol(argv[2], nullptr, 10)), pause);
  }
  std::fprintf(stderr, "usage: qvbench copy-many N CHARS [PAUSE_MS] | copy-images N W H [PAUSE_MS] | "
                       "copy-x-pngs N W H [PAUSE_MS] | "
                       "latency N [PAUSE_MS]\n");
  return 1;
}
