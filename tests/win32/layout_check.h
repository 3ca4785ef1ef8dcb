#pragma once
// What a dialog must look like at any DPI, read from its real windows: every caption inside its
// control, no label touching its neighbour; and a picture of it to look at.

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "driver/driver.h"
#include "win32/form_driver.h"

namespace quorvel::testing {

inline std::wstring ClassOf(HWND hwnd) {
  wchar_t name[64] = L"";
  GetClassNameW(hwnd, name, 64);
  return name;
}

// The caption's size in the control's own font; `width` bounds a caption that wraps.
inline SIZE CaptionSize(HWND control, LONG width, bool wraps) {
  std::wstring caption = WindowText(control);
  HDC dc = GetDC(control);
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(control, WM_GETFONT, 0, 0)));
  RECT r = {0, 0, width, 0};
  DrawTextW(dc, caption.c_str(), -1, &r, DT_CALCRECT | (wraps ? DT_WORDBREAK : DT_SINGLELINE));
  SelectObject(dc, old);
  ReleaseDC(control, dc);
  return SIZE{r.right - r.left, r.bottom - r.top};
}

// Whether the control's last column on the screen shows anything but the dialog's background: a
// caption drawn wider than its control is cut off there. What DrawText measures is no proof:
// under Wine some sizes of a font draw wider than it says.
inline bool InkAtRightEdge(HWND dialog, HWND control) {
  RECT r;
  GetWindowRect(control, &r);
  POINT corner = {1, 1};  // of the dialog's background, away from every control
  ClientToScreen(dialog, &corner);
  HDC screen = GetDC(nullptr);
  const COLORREF background = GetPixel(screen, corner.x, corner.y);
  bool ink = false;
  for (LONG y = r.top; y < r.bottom && !ink; ++y) ink = GetPixel(screen, r.right - 1, y) != background;
  ReleaseDC(nullptr, screen);
  return ink;
}

inline bool RowsOverlap(const RECT& a, const RECT& b) { return a.top < b.bottom && b.top < a.bottom; }

inline void ExpectCaptionsInsideAndLabelsApart(HWND dialog) {
  const int dpi = ScreenDpi();
  // Drawn, and given the time to reach the X server, so that the screen shows what the check reads.
  RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  GdiFlush();
  PumpFor(300);
  RECT client;
  GetClientRect(dialog, &client);
  const std::vector<HWND> children = Children(dialog);
  for (HWND c : children) {
    const std::wstring caption = WindowText(c);
    if (caption.empty()) continue;
    SCOPED_TRACE(::testing::Message() << "the control captioned \""
                                      << e2e::Utf8(caption) << "\" at " << dpi << " DPI");
    const RECT place = ClientRectOf(c);
    const LONG width = place.right - place.left;
    const LONG style = GetWindowLongW(c, GWL_STYLE);
    EXPECT_LE(place.right, client.right);
    EXPECT_LE(place.bottom, client.bottom);
    if (ClassOf(c) == L"Button") {
      const LONG type = style & BS_TYPEMASK;
      const LONG decoration = MulDiv(type == BS_GROUPBOX ? 16 : 8, dpi, 96);  // its edges
      if (type == BS_CHECKBOX || type == BS_AUTOCHECKBOX) {
        EXPECT_FALSE(InkAtRightEdge(dialog, c)) << "the caption is cut off";
      } else {
        EXPECT_LE(CaptionSize(c, width, false).cx + decoration, width);
      }
      continue;
    }
    if (ClassOf(c) != L"Static") continue;
    const bool wraps = (style & SS_TYPEMASK) <= SS_RIGHT;  // left, centred or right: wrapped
    SIZE need = CaptionSize(c, width, wraps);
    if (wraps) {
      EXPECT_LE(need.cy, place.bottom - place.top);
    } else {
      EXPECT_LE(need.cx, width);
      EXPECT_FALSE(InkAtRightEdge(dialog, c)) << "the caption is cut off";
    }
    // Its neighbours on the row to its right, and the edge of a group box it stands in.
    for (HWND other : children) {
      if (other == c) continue;
      const RECT r = ClientRectOf(other);
      const bool frame = ClassOf(other) == L"Button" &&
                         (GetWindowLongW(other, GWL_STYLE) & BS_TYPEMASK) == BS_GROUPBOX;
      if (frame && r.left <= place.left && place.right <= r.right && RowsOverlap(r, place)) {
        EXPECT_LT(place.right, r.right - 1) << "inside the group box";
      } else if (!frame && RowsOverlap(r, place) && r.left >= place.left) {
        EXPECT_LT(place.right, r.left) << "apart from \"" << e2e::Utf8(WindowText(other)) << "\"";
      }
    }
  }
}

// build/win32/layout-pictures/NAME-DPIdpi.png: the dialog with a little of the screen around it.
inline void SaveDialogPicture(HWND dialog, const std::wstring& name) {
  PumpFor(100);
  RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  PumpFor(50);
  RECT r;
  GetWindowRect(dialog, &r);
  InflateRect(&r, 10, 10);
  std::wstring folder = e2e::Here() + L"layout-pictures\\";
  CreateDirectoryW(folder.c_str(), nullptr);
  std::wstring path = folder + name + L"-" + std::to_wstring(ScreenDpi()) + L"dpi.png";
  e2e::SaveScreenshot(path, r);
  std::printf("picture of the dialog: %s\n", e2e::UnixPath(path).c_str());
}

}  // namespace quorvel::testing
