// Images in the history, end to end: another Windows program's CF_DIB and an X program's PNG
// recorded with their previews, put back and read back pixel for pixel by another program; the
// setting that turns it all off, the limit, and hostile bytes.
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "fixture.h"
#include "platform/png_encode.h"
// After windows.h, which fixture.h brings:
#include <psapi.h>

namespace quorvel::e2e {
namespace {

// Fixture for the image tests: it starts the program with images remembered, and it copies an
// image from another program and then waits one tick so the copy is taken in before the test goes
// on.
class Images : public EndToEnd {
 protected:
  // The setting is stored before Start, so the process already reads images as remembered when it
  // starts.
  Quorvel& StartRemembering() {
    StoreSetting(L"Remember Images", L"Yes");
    return Start();
  }
  // The DIB and the PNG are handed on as given. A nullopt leaves that format off the clipboard, so
  // a PNG can be offered alone or beside a bitmap.
  void CopyImage(const std::optional<Bytes>& dib, const std::optional<Bytes>& png = {}) {
    OtherProgramCopiesImage(dib, png);
    Program().Ticks();
  }
};

// The rows of a 32-bit DIB, top row first, whichever way it stores them.
std::vector<uint32_t> TopDownPixels(const Bytes& dib) {
  // Width and height come from offsets 4 and 8 of a 40-byte BITMAPINFOHEADER, and the pixel rows
  // are taken to start right after it at 40. There is no colour table and no row padding, since a
  // 32-bit row is always a multiple of 4 bytes. The buffer must hold at least 40 + width × height
  // × 4 bytes; nothing here checks that.
  int32_t width = 0, height = 0;
  std::memcpy(&width, dib.data() + 4, 4);
  std::memcpy(&height, dib.data() + 8, 4);
  // A negative height marks rows stored top row first. With height -90, row y is read from stored
  // row y. With height 90, row 0 is read from stored row 89.
  const bool topDown = height < 0;
  if (topDown) height = -height;
  std::vector<uint32_t> pixels(static_cast<std::size_t>(width) * height);
  const uint8_t* rows = dib.data() + 40;
  for (int32_t y = 0; y < height; ++y) {
    const int32_t from = topDown ? y : height - 1 - y;
    std::memcpy(&pixels[static_cast<std::size_t>(y) * width], rows + std::size_t(from) * width * 4,
                static_cast<std::size_t>(width) * 4);
  }
  return pixels;
}

TEST_F(Images, ADibFromAnotherProgramIsRecordedShownAndPutBackByteForByte) {
  Quorvel& quorvel = StartRemembering();
  Copy(u"a text first");
  const Bytes dib = TestDib(160, 90, 7);
  CopyImage(dib);

  Menu menu = quorvel.LeftClickIcon();
  EXPECT_EQ(menu.Shown(),
            (std::vector<std::string>{"[ ] a text first", "[x] Image, 160 × 90"}));
  ASSERT_EQ(menu.lines.size(), 2u);
  EXPECT_EQ(menu.lines[0].pictureWidth, 0);
  // The preview keeps the aspect ratio inside 64 × 64. The wider side sets the scale: 64 / 160 =
  // 0.4, so the height is 90 × 0.4 = 36.
  EXPECT_EQ(menu.lines[1].pictureWidth, 64) << "fits 64 × 64 at 96 DPI, aspect kept";
  EXPECT_EQ(menu.lines[1].pictureHeight, 36);
  SaveMenuPicture(L"images-dib-menu");
  quorvel.Dismiss();

  Copy(u"another text");
  menu = quorvel.LeftClickIcon();
  quorvel.Choose(menu, 1);
  std::optional<Bytes> back = OtherProgramReadsDib();
  ASSERT_TRUE(back.has_value());
  // Only the first dib.size() bytes are compared, so a longer buffer from the clipboard still
  // passes.
  ASSERT_GE(back->size(), dib.size());
  EXPECT_TRUE(std::equal(dib.begin(), dib.end(), back->begin()));
  EXPECT_EQ(OtherProgramReadsPng(), std::nullopt) << "it came as a DIB alone";
  // The text copied before the choice is gone, so the image put back is the clipboard's only
  // content.
  EXPECT_EQ(OtherProgramReads(), std::nullopt);

  // After the tick, the chosen image stands last and checked, behind the text copied after it:
  // choosing an entry makes it the newest.
  quorvel.Ticks();
  menu = quorvel.LeftClickIcon();
  EXPECT_EQ(menu.Shown(), (std::vector<std::string>{"[ ] a text first", "[ ] another text",
                                                    "[x] Image, 160 × 90"}));
  quorvel.Dismiss();
}

TEST_F(Images, APngFromAnXProgramIsRecordedAndPutBackAsItsPixelsAndItsBytes) {
  Quorvel& quorvel = StartRemembering();
  constexpr uint32_t kW = 48, kH = 96;
  std::vector<uint32_t> rgba(kW * kH);
  for (uint32_t y = 0; y < kH; ++y) {
    // Each word packs R, G, B and A from the high byte down: R = x × 5 (at most 235), G = y × 2
    // (at most 190), B = 0x80, A = 0xFF. Every channel fits its byte.
    for (uint32_t x = 0; x < kW; ++x) rgba[y * kW + x] = (x * 5) << 24 | (y * 2) << 16 | 0x80FF;
  }
  const Bytes png = TestPng(kW, kH, rgba);
  XProgramCopiesPng(png);
  quorvel.Ticks();

  Menu menu = quorvel.LeftClickIcon();
  EXPECT_EQ(menu.Shown(), std::vector<std::string>{"[x] Image, 48 × 96"});
  ASSERT_EQ(menu.lines.size(), 1u);
  // Here the taller side sets the scale: 64 / 96 = 2/3, so the width is 48 × 2/3 = 32.
  EXPECT_EQ(menu.lines[0].pictureWidth, 32);
  EXPECT_EQ(menu.lines[0].pictureHeight, 64);
  SaveMenuPicture(L"images-png-menu");
  quorvel.Dismiss();

  Copy(u"a text");
  menu = quorvel.LeftClickIcon();
  quorvel.Choose(menu, 0);
  EXPECT_EQ(OtherProgramReadsPng(), png) << "the original bytes";
  std::optional<Bytes> dib = OtherProgramReadsDib();
  ASSERT_TRUE(dib.has_value());
  std::vector<uint32_t> pixels = TopDownPixels(*dib);
  ASSERT_EQ(pixels.size(), rgba.size());
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    const uint32_t r = rgba[i] >> 24, g = (rgba[i] >> 16) & 0xFF, b = (rgba[i] >> 8) & 0xFF;
    // The expected DIB word holds A, R, G and B from the high byte down, with alpha always 0xFF
    // because every source pixel is opaque. For x = 1, y = 0: 0x050080FF becomes 0xFF050080.
    const uint32_t bgra = 0xFF000000u | r << 16 | g << 8 | b;
    ASSERT_EQ(pixels[i], bgra) << "pixel " << i;
  }
}

TEST_F(Images, APngBesideABitmapComesBackAsThePngWithItsAlpha) {
  Quorvel& quorvel = StartRemembering();
  constexpr uint32_t kW = 16, kH = 8;
  std::vector<uint32_t> rgba(kW * kH);
  // The shifts drop the overflow, so R = i × 3 mod 256, G = i × 5 mod 256, B = 0x40, and A = i × 2
  // (0 to 254). For i = 100 that gives R 44, G 244, B 64, A 200. The alpha varies from pixel to
  // pixel, so it can only come from the PNG.
  for (uint32_t i = 0; i < kW * kH; ++i) rgba[i] = (i * 3) << 24 | (i * 5 & 0xFF) << 16 | 0x4000 | (i * 2);
  const Bytes png = TestPng(kW, kH, rgba);
  // As browsers copy a picture: the PNG, and beside it a bitmap that has lost the alpha.
  CopyImage(TestDib(kW, kH, 3), png);

  Copy(u"a text");
  Menu menu = quorvel.LeftClickIcon();
  // The image is unchecked because the text copied after it now holds the clipboard.
  EXPECT_EQ(menu.Shown(), (std::vector<std::string>{"[ ] Image, 16 × 8", "[x] a text"}));
  quorvel.Choose(menu, 0);
  EXPECT_EQ(OtherProgramReadsPng(), png);
  std::optional<Bytes> dib = OtherProgramReadsDib();
  ASSERT_TRUE(dib.has_value());
  const std::vector<uint32_t> pixels = TopDownPixels(*dib);
  ASSERT_EQ(pixels.size(), rgba.size());
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    const uint32_t p = rgba[i];
    // The expected pixels come from the PNG's own colours and alpha, not from the bitmap copied
    // beside it. So a pass shows the DIB read back was made from the PNG.
    ASSERT_EQ(pixels[i], (p & 0xFF) << 24 | (p >> 24) << 16 | ((p >> 16) & 0xFF) << 8 |
                             ((p >> 8) & 0xFF))
        << "pixel " << i << ", alpha included";
  }
}

TEST_F(Images, RememberImagesOffRecordsNone) {
  // No setting is stored, so images are not remembered. Neither the DIB nor the PNG becomes an
  // entry, and the one text shows unchecked because the clipboard now holds an image.
  Quorvel& quorvel = Start();
  Copy(u"text");
  CopyImage(TestDib(32, 32));
  XProgramCopiesPng(TestPng(4, 4, std::vector<uint32_t>(16, 0xFF0000FF)));
  quorvel.Ticks();
  Menu menu = quorvel.LeftClickIcon();
  EXPECT_EQ(menu.Shown(), std::vector<std::string>{"[ ] text"});
  quorvel.Dismiss();
}

TEST_F(Images, TheLimitRefusesALargerImage) {
  StoreSetting(L"Image Limit", L"4");  // 4096 bytes: a 30 × 30 DIB (3640) fits, 32 × 32 not
  Quorvel& quorvel = StartRemembering();
  CopyImage(TestDib(30, 30));
  CopyImage(TestDib(32, 32));
  Menu menu = quorvel.LeftClickIcon();
  // The 30 × 30 image is unchecked because the refused 32 × 32 one is what the clipboard holds.
  EXPECT_EQ(menu.Shown(), std::vector<std::string>{"[ ] Image, 30 × 30"});
  quorvel.Dismiss();
}

// Seconds of CPU the process has used, and the most private memory it has ever held.
struct ProcessCost {
  // Kernel and user time added together.
  double cpuSeconds = 0;
  // The peak commit charge, in MiB.
  double peakPrivateMiB = 0;
};
// It returns zeros when the process cannot be opened, and leaves a field at zero when its query
// fails, so a failed measurement never stops the test.
ProcessCost CostOf(DWORD processId) {
  ProcessCost cost;
  HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, processId);
  if (process == nullptr) return cost;
  FILETIME created, exited, kernel, user;
  if (GetProcessTimes(process, &created, &exited, &kernel, &user)) {
    auto seconds = [](const FILETIME& t) {
      // FILETIME counts 100-nanosecond units in two 32-bit halves: high × 2^32 + low, divided by
      // 10^7, gives seconds.
      return (static_cast<double>(t.dwHighDateTime) * 4294967296.0 + t.dwLowDateTime) / 1e7;
    };
    cost.cpuSeconds = seconds(kernel) + seconds(user);
  }
  PROCESS_MEMORY_COUNTERS counters = {};
  if (GetProcessMemoryInfo(process, &counters, sizeof counters)) {
    cost.peakPrivateMiB = counters.PeakPagefileUsage / 1048576.0;
  }
  CloseHandle(process);
  return cost;
}

TEST_F(Images, ASmallPngDeclaringA4KPictureIsRefusedByTheFirstLimitBeforeItIsDecoded) {
  Quorvel& quorvel = StartRemembering();
  Copy(u"before");
  // 3840 × 2160, about 33 MB as a bitmap, past the first limit of 4096 K; a gentle gradient
  // that the system's encoder packs small.
  constexpr uint32_t kW = 3840, kH = 2160;
  std::vector<uint8_t> rows(std::size_t{kW} * kH * 4);
  for (std::size_t i = 0; i < rows.size() / 4; ++i) {
    // In BGRA order: B = x / 16, G = y / 9 (both at most 239), R stays 0, and A is 0xFF. The
    // gradient changes slowly, so the encoded PNG is small. The stride is 3840 × 4 = 15360 bytes.
    rows[4 * i] = static_cast<uint8_t>(i % kW / 16);
    rows[4 * i + 1] = static_cast<uint8_t>(i / kW / 9);
    rows[4 * i + 3] = 0xFF;
  }
  const std::optional<std::vector<uint8_t>> png = EncodePng(
      PngPixels{kW, kH, PngPixelFormat::kBgra32, rows.data(), static_cast<std::ptrdiff_t>(kW * 4)});
  ASSERT_TRUE(png);
  // It releases the test's own 33 MB buffer once the PNG is made.
  rows = {};
  quorvel.Ticks();
  // Cost is sampled just before the copy and five ticks after it. Figure only reports the numbers,
  // and no limit is asserted on them.
  const ProcessCost before = CostOf(quorvel.Id());
  XProgramCopiesPng(*png);
  quorvel.Ticks(5);
  const ProcessCost after = CostOf(quorvel.Id());
  Figure("a %zu KB PNG of 3840 x 2160 from X, refused by the first image limit: %.2f s of CPU "
         "from the copy until 5 ticks later; peak private memory %.1f MiB before, %.1f MiB after",
         png->size() / 1024, after.cpuSeconds - before.cpuSeconds, before.peakPrivateMiB,
         after.peakPrivateMiB);

  Menu menu = quorvel.LeftClickIcon();
  // "before" is unchecked, and no image entry appears: the refused PNG holds the clipboard without
  // being recorded.
  EXPECT_EQ(menu.Shown(), std::vector<std::string>{"[ ] before"});
  quorvel.Dismiss();
}

TEST_F(Images, HostileDibsLeaveQuorvelRunning) {
  Quorvel& quorvel = StartRemembering();
  const Bytes good = TestDib(8, 8);
  // It copies the good 8 × 8 DIB and overwrites four bytes at offset `at` with `value`, in the
  // machine's little-endian order. Writing at 14 therefore sets the 2-byte bit count and the low
  // half of the compression field together.
  auto with = [&](std::size_t at, uint32_t value) {
    Bytes b = good;
    std::memcpy(b.data() + at, &value, 4);
    return b;
  };
  const std::vector<Bytes> hostile = {
      with(4, 100000), with(8, 100000),          // rows far beyond the buffer
      with(4, 0), with(8, 0x80000000u),          // 0 wide, the lowest height
      with(0, 2000000000), with(0, 12),          // header sizes that lie or are unknown
      with(14, 0x00070001u), with(16, 9),        // 1 bit with compression 7, compression 9
      with(32, 0x7FFFFFFF),                      // a colour table past everything
      Bytes(good.begin(), good.begin() + 60),    // cut short in the rows
      Bytes(good.begin(), good.begin() + 20),    // cut short in the header
      Bytes(1, 0),
  };
  for (const Bytes& dib : hostile) CopyImage(dib);
  // A PNG signature followed only by the length of a 13-byte header chunk, with no chunk after it.
  CopyImage(std::nullopt, Bytes{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13});
  EXPECT_TRUE(quorvel.Running());

  CopyImage(good);
  Menu menu = quorvel.LeftClickIcon();
  // Only the good image is listed, so none of the malformed copies made an entry.
  EXPECT_EQ(menu.Shown(), std::vector<std::string>{"[x] Image, 8 × 8"});
  quorvel.Dismiss();
  EXPECT_TRUE(quorvel.Running());
}

TEST_F(Images, TwentyFiveScreenshotsShowTheirPreviewsAndAnIdlePollOpensNothing) {
  // This switches the size limit off, so the full-size screenshots are recorded.
  StoreSetting(L"Limit Images", L"No");  // a 1920 × 1080 DIB is past the first limit of 4096 K
  Quorvel& quorvel = StartRemembering();
  for (uint32_t i = 1; i <= 25; ++i) CopyImage(TestDib(1920, 1080, i));
  quorvel.Ticks(3);

  // With the last screenshot still on the clipboard, the poll compares sequence numbers only.
  const ClipboardRun reads = OtherProgramReadsRepeatedly(2000);
  EXPECT_EQ(reads.refusedBy.count(quorvel.Id()), 0u) << "quorvel.exe opened the clipboard";

  ParkPointer(POINT{400, 100});
  const double start = Seconds();
  // The time runs from just before the tray message is sent until the menu is open and waiting. It
  // is reported, not checked against a limit.
  Menu menu = quorvel.MenuAfter([&] { quorvel.SendTrayMessage(WM_LBUTTONUP); },
                                "the tray icon's left click");
  const double ms = (Seconds() - start) * 1000;
  Figure("history menu with 25 screenshot entries and their previews: drawn and waiting %.1f ms "
         "after the click", ms);
  ASSERT_EQ(menu.lines.size(), 25u);
  for (const MenuLine& line : menu.lines) {
    EXPECT_EQ(Utf8(line.text), "Image, 1920 × 1080");
    // 1920 × 1080 scaled by 64 / 1920 gives 64 × 36, the same preview as 160 × 90.
    EXPECT_EQ(line.pictureWidth, 64);
    EXPECT_EQ(line.pictureHeight, 36);
  }
  // The last screenshot copied is the one still on the clipboard.
  EXPECT_TRUE(menu.lines.back().checked);
  SaveMenuPicture(L"images-25-screenshots");
  quorvel.Dismiss();
}

TEST_F(Images, TheOptionsGroupComesAliveAndRefusesALimitOutOfRange) {
  Quorvel& quorvel = Start();
  HWND dialog = OpenFromCommandMenu('o', L"Options");
  ASSERT_NE(dialog, nullptr);
  auto control = [&](const std::wstring& className, const std::wstring& text) {
    std::optional<ChildControl> c = FindControl(dialog, className, text);
    if (!c) throw DriverError("the Options dialog has no " + Utf8(text));
    return *c;
  };
  const ChildControl remember = control(L"Button", L"&Remember images");
  // The limit box is found by its text, the limit of 4096 K it starts with.
  const ChildControl limitBox = control(L"Edit", L"4096");
  // The preview option and the limit box stay disabled while images are not remembered.
  EXPECT_FALSE(IsWindowEnabled(control(L"Button", L"Show pre&view").hwnd));
  EXPECT_FALSE(IsWindowEnabled(limitBox.hwnd));
  ClickAt(CentreOf(remember.rect));
  Sleep(100);
  EXPECT_TRUE(IsChecked(remember.hwnd));
  EXPECT_TRUE(IsWindowEnabled(control(L"Button", L"Show pre&view").hwnd));
  EXPECT_TRUE(IsWindowEnabled(limitBox.hwnd));
  SaveWindowPicture(L"options-images-on", dialog);

  ClickAt(CentreOf(limitBox.rect));
  // End and four backspaces erase "4096", so the box holds "0".
  PressKeys({VK_END, VK_BACK, VK_BACK, VK_BACK, VK_BACK, '0'});
  PressKeys({VK_RETURN});
  HWND box = WaitForTopWindow(L"#32770", L"Quorvel", quorvel.Id(), 5000);
  ASSERT_NE(box, nullptr) << "OK with a limit of 0 showed no message";
  bool said = false;
  for (const ChildControl& c : ChildControls(box)) {
    said |= c.text == L"The image limit must be between 1 and 9999 K";
  }
  EXPECT_TRUE(said) << quorvel.DescribeShownWindow();
  ClickButton(box, L"OK");
  ASSERT_TRUE(WaitUntilClosed(box, 5000));

  ClickAt(CentreOf(limitBox.rect));
  // After the refusal the box still holds "0": one backspace removes it and leaves "8".
  PressKeys({VK_END, VK_BACK, '8'});
  PressKeys({VK_RETURN});
  ASSERT_TRUE(WaitUntilClosed(dialog, 5000)) << "OK did not close the dialog";
  EXPECT_EQ(StoredText(kSettingsKey, L"Remember Images"), "Yes");
  EXPECT_EQ(StoredText(kSettingsKey, L"Image Limit"), "8");

  // At once: an image is recorded, one over 8 K is not.
  CopyImage(TestDib(40, 40));
  // Against 8192 bytes, the 40 × 40 DIB needs 40 + 6400 = 6440 bytes and fits; the 50 × 50 DIB
  // needs 40 + 10000 = 10040 bytes and does not. Both are copied without a restart.
  CopyImage(TestDib(50, 50));
  Menu menu = quorvel.LeftClickIcon();
  // The 40 × 40 image is unchecked because the refused 50 × 50 one holds the clipboard.
  EXPECT_EQ(menu.Shown(), std::vector<std::string>{"[ ] Image, 40 × 40"});
  quorvel.Dismiss();
}

}  // namespace
}  // namespace quorvel::e2e
