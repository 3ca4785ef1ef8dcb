// The icon as the exe carries it and as the tray gets it: every size drawn for itself, with alpha,
// and the notification area's size at the DPI the process runs at.
#include <gtest/gtest.h>

#include <windows.h>

#include <vector>

#include "platform/win32/handles.h"
#include "shell/frm_main.h"
#include "win32/layout_check.h"

namespace quorvel::testing {
namespace {

#pragma pack(push, 2)
// Mirrors one entry of an icon group resource as it lies in the bytes. pack(2) drops the padding
// that DWORD alignment would add, so each entry is 14 bytes and indexing `entries[i]` lands on the
// i-th entry. A width byte of 0 means 256.
struct GroupEntry {
  BYTE width, height, colours, reserved;
  WORD planes, bitCount;
  DWORD bytes;
  WORD id;
};
#pragma pack(pop)

// The sizes an icon group of the exe's resources holds, 256 as 256.
std::vector<int> GroupSizes(int resource, std::vector<WORD>* bitCounts) {
  // A null module name gives the running exe, so the group is looked up in the test program's own
  // resources.
  HMODULE self = GetModuleHandleW(nullptr);
  HRSRC found = FindResourceW(self, MAKEINTRESOURCEW(resource), MAKEINTRESOURCEW(14));  // RT_GROUP_ICON
  // A missing group yields an empty list, which then fails the size comparison in the test instead
  // of crashing.
  if (found == nullptr) return {};
  const auto* bytes = static_cast<const BYTE*>(LockResource(LoadResource(self, found)));
  // The group header is three WORDs (reserved, type, count), so the count sits at offset 4 and the
  // entries start at offset 6.
  const WORD count = *reinterpret_cast<const WORD*>(bytes + 4);
  const auto* entries = reinterpret_cast<const GroupEntry*>(bytes + 6);
  std::vector<int> sizes;
  for (WORD i = 0; i < count; ++i) {
    sizes.push_back(entries[i].width == 0 ? 256 : entries[i].width);
    // Appended to, never cleared: the caller passes an empty vector.
    bitCounts->push_back(entries[i].bitCount);
  }
  return sizes;
}

struct IconPixels {
  LONG width = 0, height = 0;
  std::vector<DWORD> bgra;  // top row first
};

// Reads the icon's colour bitmap as 32-bit top-down pixels. If GetIconInfo fails or the icon has
// no colour bitmap, it returns width 0 and no pixels.
IconPixels PixelsOf(HICON icon) {
  IconPixels out;
  ICONINFO info = {};
  if (!GetIconInfo(icon, &info)) return out;
  // GetIconInfo creates both bitmaps for the caller to delete; they go to their owners at once,
  // before any early return.
  win32::OwnedGdiObject mask(info.hbmMask), colour(info.hbmColor);
  BITMAP bitmap = {};
  if (!colour || !GetObjectW(colour.get(), sizeof(bitmap), &bitmap)) return out;
  out.width = bitmap.bmWidth;
  out.height = bitmap.bmHeight;
  BITMAPINFO bi = {};
  bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
  bi.bmiHeader.biWidth = bitmap.bmWidth;
  // A negative height asks GetDIBits for top-down rows, which gives the "top row first" order of
  // `bgra`.
  bi.bmiHeader.biHeight = -bitmap.bmHeight;
  bi.bmiHeader.biPlanes = 1;
  // At 32 bits each DWORD is one pixel, blue in the low byte and alpha in the top byte.
  bi.bmiHeader.biBitCount = 32;
  out.bgra.resize(static_cast<std::size_t>(bitmap.bmWidth) * bitmap.bmHeight);
  HDC screen = GetDC(nullptr);
  GetDIBits(screen, static_cast<HBITMAP>(colour.get()), 0, bitmap.bmHeight, out.bgra.data(), &bi,
            DIB_RGB_COLORS);
  ReleaseDC(nullptr, screen);
  return out;
}

TEST(Icon, BothVariantsHoldEightSizesOf32BitsWithSoftEdges) {
  for (int resource : {1, 2}) {
    SCOPED_TRACE(::testing::Message() << "icon " << resource);
    std::vector<WORD> bitCounts;
    EXPECT_EQ(GroupSizes(resource, &bitCounts),
              (std::vector<int>{16, 20, 24, 32, 40, 48, 64, 256}));
    EXPECT_EQ(bitCounts, std::vector<WORD>(8, 32));
    for (int size : {16, 20, 24, 32, 40, 48, 64, 256}) {
      SCOPED_TRACE(::testing::Message() << size << " pixels");
      // Each size is asked for by its exact width and height.
      win32::OwnedIcon icon(static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr),
                                                          MAKEINTRESOURCEW(resource), IMAGE_ICON,
                                                          size, size, LR_DEFAULTCOLOR)));
      ASSERT_TRUE(icon);
      IconPixels pixels = PixelsOf(icon.get());
      EXPECT_EQ(pixels.width, size);
      int clear = 0, soft = 0, solid = 0;
      for (DWORD p : pixels.bgra) {
        // The top byte of a BGRA DWORD is its alpha: 0 counts as clear, 255 as solid, anything
        // between as soft.
        const DWORD alpha = p >> 24;
        (alpha == 0 ? clear : alpha == 255 ? solid : soft) += 1;
      }
      EXPECT_GT(clear, 0) << "no transparent corner";
      // At 16 pixels this means more than 128 of the 256 pixels must be fully opaque.
      EXPECT_GT(solid, size * size / 2) << "the clipboard fills most of the picture";
      EXPECT_GT(soft, 0) << "no pixel with partial alpha: the edges are not smoothed";
    }
  }
}

// Run at every DPI by the DpiLayout test.
TEST(Icon, TheTrayGetsTheNotificationAreasSizeAtAnyDpi) {
  // Called at both ends, so the test neither starts from nor leaves behind another test's program
  // state.
  ResetProgramState();
  // The small-icon size scales from 16 at 96 DPI; at 144 DPI it is MulDiv(16, 144, 96) = 24.
  const int expected = MulDiv(16, ScreenDpi(), 96);
  EXPECT_EQ(GetSystemMetrics(SM_CXSMICON), expected) << "the size the shell asks for";
  // The form hands out the icon as an integer value, so it goes through uintptr_t before becoming
  // an HICON.
  IconPixels tray = PixelsOf(reinterpret_cast<HICON>(
      static_cast<uintptr_t>(frmMain().window.IconHandle().value)));
  EXPECT_EQ(tray.width, expected);
  EXPECT_EQ(tray.height, expected);
  ResetProgramState();
}

}  // namespace
}  // namespace quorvel::testing
