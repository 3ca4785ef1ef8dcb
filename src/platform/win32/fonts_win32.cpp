#include "platform/win32/fonts_win32.h"

#include <algorithm>
#include <cmath>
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

// How wide a self-sizing label may grow before it runs into the next control on its row or
// out of its frame or form.
LONG RoomToTheRight(Form& form, HWND dialog, const Control& label, const RECT& place) {
  RECT client;
  GetClientRect(dialog, &client);
  LONG limit = client.right;
  Control* frame = form.Container(label);
  if (frame != nullptr) limit = std::min(limit, PixelRect(form, *frame).right - 2);
  for (const auto& other : form.Controls()) {
    if (other.get() == &label || other.get() == frame) continue;
    RECT r = PixelRect(form, *other);
    if (r.top < place.bottom && r.bottom > place.top && r.left >= place.left) {
      limit = std::min(limit, r.left - 2);
    }
  }
  return limit - place.left;
}

bool CaptionsFit(Form& form, HWND dialog, HDC dc) {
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
    UINT format = DT_CALCRECT | ((layout.options.flags & kWordWrap) ? DT_WORDBREAK : DT_SINGLELINE);
    DrawTextW(dc, Wide(c.Caption()), -1, &text, format);
    LONG room = place.right - place.left;
    LONG need = text.right;
    switch (layout.kind) {
      case ControlKind::kCheckBox:
        need += GetSystemMetrics(SM_CXMENUCHECK) + 4;
        break;
      case ControlKind::kCommandButton:
        need += 8;
        break;
      case ControlKind::kFrame:
        need += 16;
        break;
      case ControlKind::kLabel:
        if (layout.options.flags & kWordWrap) {
          room = place.bottom - place.top;
          need = text.bottom;
        } else if (layout.options.flags & kAutoSize) {
          room = RoomToTheRight(form, dialog, c, place);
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
  OwnedGdiObject chosen;
  for (LONG height = size; height >= size - 3 && height > 0; --height) {
    font.lfHeight = sign * height;
    chosen.reset(CreateFontIndirectW(&font));
    HGDIOBJ old = SelectObject(dc, chosen.get());
    bool fits = CaptionsFit(form, dialog, dc);
    SelectObject(dc, old);
    if (fits) break;
  }
  ReleaseDC(nullptr, dc);
  return chosen;
}

}  // namespace quorvel::win32
