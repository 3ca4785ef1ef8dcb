#pragma once
// Twips (1440 to the inch) as the program measures, pixels as Windows does, from the screen's
// real DPI; and the mouse messages' buttons and point in the program's terms.

#include <windows.h>

#include <cmath>
#include <cstdint>

#include "platform/forms.h"

namespace quorvel::win32 {

inline float TwipsPerPixel(int axis) {
  HDC screen = GetDC(nullptr);
  int dpi = GetDeviceCaps(screen, axis);
  ReleaseDC(nullptr, screen);
  return dpi > 0 ? 1440.0f / static_cast<float>(dpi) : 15.0f;
}
inline float TwipsPerPixelX() { return TwipsPerPixel(LOGPIXELSX); }
inline float TwipsPerPixelY() { return TwipsPerPixel(LOGPIXELSY); }

inline int PixelsX(double twips) { return static_cast<int>(std::lround(twips / TwipsPerPixelX())); }
inline int PixelsY(double twips) { return static_cast<int>(std::lround(twips / TwipsPerPixelY())); }
inline double TwipsX(LONG pixels) { return static_cast<double>(pixels) * TwipsPerPixelX(); }
inline double TwipsY(LONG pixels) { return static_cast<double>(pixels) * TwipsPerPixelY(); }

// A control's pixel rectangle within its form's inner area. A frame's controls stand on the form,
// beside the frame, so that the dialog manager sees them all: the frame's corner is added.
inline RECT PixelRect(Form& form, const Control& c) {
  double left = c.Left();
  double top = c.Top();
  if (Control* frame = form.Container(c)) {
    left += frame->Left();
    top += frame->Top();
  }
  int x = PixelsX(left);
  int y = PixelsY(top);
  return RECT{x, y, x + PixelsX(c.Width()), y + PixelsY(c.Height())};
}

// A mouse message's point, in twips; its coordinates are signed 16-bit pixels.
struct TwipsPoint {
  float x, y;
};
inline TwipsPoint MousePoint(LPARAM lp) {
  return TwipsPoint{static_cast<float>(static_cast<short>(LOWORD(lp))) * TwipsPerPixelX(),
                    static_cast<float>(static_cast<short>(HIWORD(lp))) * TwipsPerPixelY()};
}

// The mouse buttons a mouse message says are down, added together as kLeftButton and the rest.
inline int16_t ButtonsOf(WPARAM wp) {
  return static_cast<int16_t>(((wp & MK_LBUTTON) ? kLeftButton : 0) |
                              ((wp & MK_RBUTTON) ? kRightButton : 0) |
                              ((wp & MK_MBUTTON) ? kMiddleButton : 0));
}

}  // namespace quorvel::win32
