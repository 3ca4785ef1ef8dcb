// The image figures in the shipped program's own form (32-bit code under Wine or Windows):
// recording a 1920 × 1080 32-bit screenshot, its copy, hash and thumbnail. Prints medians of
// repeated runs; asserts nothing.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

#include "history/clipboard_watcher.h"
#include "history/history_list.h"
#include "history/image_settings.h"
#include "images/dib.h"
#include "images/image.h"
#include "images/thumbnail.h"
#include "platform/clipboard.h"
#include "shell/frm_main.h"

using namespace quorvel;

namespace {

double MedianMs(int runs, const std::function<void()>& work) {
  std::vector<double> ms;
  for (int i = 0; i < runs; ++i) {
    const auto start = std::chrono::steady_clock::now();
    work();
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                     .count());
  }
  std::sort(ms.begin(), ms.end());
  return ms[ms.size() / 2];
}

}  // namespace

int main() {
  constexpr uint32_t kWidth = 1920, kHeight = 1080;
  std::vector<uint32_t> pixels(std::size_t{kWidth} * kHeight);
  for (uint32_t y = 0; y < kHeight; ++y) {
    for (uint32_t x = 0; x < kWidth; ++x) pixels[std::size_t{y} * kWidth + x] = (x * 7) ^ (y * 13 << 8);
  }
  const Bytes dib = *Dib32FromTopDownBgra(kWidth, kHeight,
                                          reinterpret_cast<const uint8_t*>(pixels.data()), kWidth * 4);
  const Image image = *Image::FromDib(dib.data(), dib.size());
  const Image same = *Image::FromDib(dib.data(), dib.size());
  bool equal = false;
  std::printf("1920 x 1080 32-bit screenshot, median of 30 runs:\n");
  std::printf("  recorded (checked copy, hash, 64 x 64 thumbnail): %.2f ms\n", MedianMs(30, [&] {
                std::optional<Image> i = Image::FromDib(dib.data(), dib.size());
                std::optional<Thumbnail> t = MakeThumbnail(*i, 64);
              }));
  std::printf("  checked copy and hash alone: %.2f ms\n",
              MedianMs(30, [&] { std::optional<Image> i = Image::FromDib(dib.data(), dib.size()); }));
  std::printf("  of which the hash: %.2f ms\n",
              MedianMs(30, [&] { equal = HashBytes(dib.data(), dib.size()) != 0; }));
  std::printf("  thumbnail alone: %.2f ms\n",
              MedianMs(30, [&] { std::optional<Thumbnail> t = MakeThumbnail(image, 64); }));
  std::printf("  compared with an equal copy: %.2f ms\n", MedianMs(30, [&] { equal = image == same; }));

  // The program's own tick on the real clipboard: two screenshots that differ in one pixel take
  // turns, and with one entry allowed each is recorded anew, thumbnail and all. The clipboard is
  // this process's own here; another program's copy adds the system's copy of its block.
  Bytes other = dib;
  other.back() ^= 1;
  RememberImages = true;
  LimitImages = false;  // 8 MB: past the first limit of 4096 K
  MaxItems = 1;
  frmMain();
  int turn = 0;
  std::vector<double> ms;
  for (int i = 0; i < 30; ++i) {
    clipboard::SetImage(++turn % 2 ? other : dib, {});
    const auto start = std::chrono::steady_clock::now();
    Timer_Timer();
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                     .count());
  }
  std::sort(ms.begin(), ms.end());
  std::printf("  a tick that records it from the clipboard (read, check, copy, hash, thumbnail): "
              "%.2f ms (median of 30)\n", ms[ms.size() / 2]);
  if (ItemCount != 1 || !frmMain().mnuItemL.ImageOf(1)) {
    std::printf("  the tick recorded no image (%d entries)\n", ItemCount);
    return 1;
  }
  // The worker makes the newest entry's PNG; its completion arrives through the message loop.
  const std::shared_ptr<const Image> held = frmMain().mnuItemL.ImageOf(1);
  const auto encodeStart = std::chrono::steady_clock::now();
  while (!held->Compressed() &&
         std::chrono::steady_clock::now() - encodeStart < std::chrono::seconds(20)) {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
    Sleep(1);
  }
  std::printf("  from the tick that recorded it until its bitmap is let go (PNG made on the "
              "worker thread and checked): %.0f ms; %s, PNG %zu bytes for a %zu-byte bitmap\n",
              std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() -
                                                        encodeStart).count(),
              held->Compressed() ? "held as PNG" : "still a bitmap", held->Png().size(),
              held->dibBytes());
  std::printf("  a restore of it (the bitmap made again from the PNG, put on the clipboard): "
              "%.1f ms (median of 10)\n",
              MedianMs(10, [&] { RestoreEntry(frmMain().mnuItemL, 1); }));
  Timer_Timer();  // the check mark: the last look after the record
  constexpr int kIdle = 100000;
  const auto idleStart = std::chrono::steady_clock::now();
  for (int i = 0; i < kIdle; ++i) Timer_Timer();
  const double idleUs =
      std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - idleStart)
          .count();
  std::printf("  an idle tick with it on the clipboard: %.3f us (mean of %d)\n", idleUs / kIdle,
              kIdle);
  return equal ? 0 : 1;
}
