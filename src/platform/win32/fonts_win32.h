#pragma once
// The fonts of the Win32 forms: the system's dialog font, fitted to a form's table, and the
// fonts that single controls name.

#include <windows.h>

#include <string>

#include "platform/forms.h"
#include "platform/win32/handles.h"

namespace quorvel::win32 {

// A label draws its caption a pixel or two wider than DrawText measures it under Wine, and would
// cut off its last character, often a colon: a self-sizing label is made this much wider.
constexpr LONG kLabelDrawSlack = 2;

// The width a one-line caption takes on the screen in the font selected into `dc`: what DrawText
// measures, or what its ink covers when that is wider.
LONG CaptionWidth(HDC dc, const std::wstring& caption);

// True when the control's table row names a font of its own.
bool HasOwnFont(const ControlLayout& layout);
// The font a row names; an empty name or size keeps the system's dialog font's.
OwnedGdiObject CreateFontFor(const FontLayout& layout);
// The system's dialog font, a pixel smaller at a time until every caption of the loaded form fits
// the place its table gives it within `dialog`: three pixels at most at 96 DPI, and as much in
// proportion at any other, so that a form fits at every scaling the way it fits at 96.
OwnedGdiObject FittingDialogFont(Form& form, HWND dialog);

}  // namespace quorvel::win32
