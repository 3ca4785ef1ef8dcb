#include "platform/win32/fonts_win32.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "platform/win32/twips_win32.h"

namespace quorvel::win32 {

namespace {
// The system's dialog font is the one message boxes use; it already carries the DPI.
LOGFONTW MessageFont() {
  NONCLIENTMETRICSW metrics = {};
  metrics.cbSize = sizeof(metrics);
  SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0);
  return metrics.lfMessageFont;
}

// The tables were drawn at 96 DPI: the pixel amounts below are for 96, scaled to the real DPI.
LONG Scaled(LONG pixelsAt96, int dpi) { return MulDiv(pixelsAt96, dpi, 96); }

// How wide a self-sizing label may grow before it runs into the next control on its row or
// out of its frame or form; it keeps a gap from them, never touching.
LONG RoomToTheRight(Form& form, HWND dialog, const Control& label, const RECT& place, int dpi) {
  const LONG gap = Scaled(1, dpi);
  RECT client;
  GetClientRect(dialog, &client);
  LONG limit = client.right;
  Control* frame = form.Container(label);
  if (frame != nullptr) limit = std::min(limit, PixelRect(form, *frame).right - gap);
  for (const auto& other : form.Controls()) {
    if (other.get() == &label || other.get() == frame) continue;
    RECT r = PixelRect(form, *other);
    if (r.top < place.bottom && r.bottom > place.top && r.left >= place.left) {
      limit = std::min(limit, r.left - gap);
    }
  }
  return limit - place.left;
}

bool CaptionsFit(Form& form, HWND dialog, HDC dc, int dpi) {
  for (const auto& owned : form.Controls()) {
    const Control& c = *owned;
    const ControlLayout& layout = c.Layout();
    if (HasOwnFont(layout)) continue;
    if (layout.kind == ControlKind::kTextBox || layout.kind == ControlKind::kHotKey ||
        c.Caption().empty()) {
      continue;
    }
    RECT place = PixelRect(form, c);
    RECT text = {0, 0, place.right - place.left, 0};
    if (layout.options.flags & kWordWrap) {
      DrawTextW(dc, Wide(c.Caption()), -1, &text, DT_CALCRECT | DT_WORDBREAK);
    } else {
      DrawTextW(dc, Wide(c.Caption()), -1, &text, DT_CALCRECT | DT_SINGLELINE);
      const LONG drawn = CaptionWidth(dc, Wide(c.Caption()));
      // A size that draws much wider than it measures (more than a last letter's overhang) is no
      // fit at any width: a check box's focus frame and a group box's line are drawn where the
      // measure ends, across the caption.
      if (drawn > text.right + Scaled(3, dpi)) return false;
      text.right = drawn;
    }
    LONG room = place.right - place.left;
    LONG need = text.right;
    switch (layout.kind) {
      case ControlKind::kCheckBox:
        need += GetSystemMetrics(SM_CXMENUCHECK) + Scaled(4, dpi);
        break;
      case ControlKind::kCommandButton:
        need += Scaled(8, dpi);
        break;
      case ControlKind::kFrame:
        need += Scaled(16, dpi);
        break;
      case ControlKind::kLabel:
        if (layout.options.flags & kWordWrap) {
          room = place.bottom - place.top;
          need = text.bottom;
        } else if (layout.options.flags & kAutoSize) {
          room = RoomToTheRight(form, dialog, c, place, dpi);
          need += kLabelDrawSlack;
        }
        break;
      case ControlKind::kTextBox:
      case ControlKind::kHotKey:
        break;
    }
    if (need > room) return false;
  }
  return true;
}
}  // namespace

// Under Wine some sizes of a font draw wider than DrawText measures them: Tahoma at 14 pixels (a
// size the fit tries at 144 DPI) covers 181 pixels with a caption measured at 172, and a control
// sized to the measure cuts the caption off. So the caption is also drawn off the screen, and the
// last column its ink reaches counts.
LONG CaptionWidth(HDC dc, const std::wstring& caption) {
  RECT measured = {0, 0, 0, 0};
  DrawTextW(dc, caption.c_str(), -1, &measured, DT_CALCRECT | DT_SINGLELINE);
  const LONG width = measured.right - measured.left;
  const LONG height = measured.bottom - measured.top;
  if (width <= 0 || height <= 0) return width;
  const LONG canvasWidth = 2 * width + 16;
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = canvasWidth;
  info.bmiHeader.biHeight = -height;  // top-down rows
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  OwnedGdiObject canvasBitmap(CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  HDC canvas = CreateCompatibleDC(dc);
  if (!canvasBitmap || bits == nullptr || canvas == nullptr) {
    if (canvas != nullptr) DeleteDC(canvas);
    return width;
  }
  HGDIOBJ oldBitmap = SelectObject(canvas, canvasBitmap.get());
  HGDIOBJ oldFont = SelectObject(canvas, GetCurrentObject(dc, OBJ_FONT));
  auto* pixels = static_cast<uint32_t*>(bits);
  const std::size_t count = static_cast<std::size_t>(canvasWidth) * static_cast<std::size_t>(height);
  std::fill(pixels, pixels + count, 0x00FFFFFFu);
  SetTextColor(canvas, RGB(0, 0, 0));
  SetBkMode(canvas, TRANSPARENT);
  RECT area = {0, 0, canvasWidth, height};
  DrawTextW(canvas, caption.c_str(), -1, &area, DT_SINGLELINE | DT_NOCLIP);
  GdiFlush();
  LONG ink = 0;
  for (LONG y = 0; y < height; ++y) {
    const uint32_t* row = pixels + static_cast<std::size_t>(y) * canvasWidth;
    for (LONG x = canvasWidth - 1; x >= ink; --x) {
      if ((row[x] & 0x00FFFFFFu) != 0x00FFFFFFu) {
        ink = x + 1;
        break;
      }
    }
  }
  SelectObject(canvas, oldFont);
  SelectObject(canvas, oldBitmap);
  DeleteDC(canvas);
  return std::max(width, ink);
}

bool HasOwnFont(const ControlLayout& layout) {
  return !layout.options.font.name.empty() || layout.options.font.points > 0 || layout.options.font.bold;
}

OwnedGdiObject CreateFontFor(const FontLayout& layout) {
  LOGFONTW font = MessageFont();
  if (!layout.name.empty()) {
    std::size_t n = std::min<std::size_t>(layout.name.size(), LF_FACESIZE - 1);
    std::copy_n(layout.name.data(), n, font.lfFaceName);
    font.lfFaceName[n] = L'\0';
    font.lfCharSet = DEFAULT_CHARSET;
  }
  if (layout.points > 0) {
    font.lfHeight =
        -static_cast<LONG>(std::lround(layout.points * 1440.0f / TwipsPerPixelY() / 72.0f));
    font.lfWidth = 0;
  }
  if (layout.bold) font.lfWeight = FW_BOLD;
  return OwnedGdiObject(CreateFontIndirectW(&font));
}

// The tables were laid out for a narrower font than today's systems use, and a caption cut short
// looks broken where a slightly smaller one does not.
OwnedGdiObject FittingDialogFont(Form& form, HWND dialog) {
  LOGFONTW font = MessageFont();
  const LONG size = std::labs(font.lfHeight);
  const LONG sign = font.lfHeight < 0 ? -1 : 1;
  HDC dc = GetDC(nullptr);
  const int dpi = GetDeviceCaps(dc, LOGPIXELSY);
  const LONG smallest = size - Scaled(3, dpi);
  OwnedGdiObject chosen;
  for (LONG height = size; height >= smallest && height > 0; --height) {
    font.lfHeight = sign * height;
    chosen.reset(CreateFontIndirectW(&font));
    HGDIOBJ old = SelectObject(dc, chosen.get());
    bool fits = CaptionsFit(form, dialog, dc, dpi);
    SelectObject(dc, old);
    if (fits) break;
  }
  ReleaseDC(nullptr, dc);
  return chosen;
}

}  // namespace quorvel::win32
