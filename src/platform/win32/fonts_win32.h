#pragma once
// The fonts of the Win32 forms: the system's dialog font, fitted to a form's table, and the
// fonts that single controls name.

#include <windows.h>

#include "platform/forms.h"
#include "platform/win32/handles.h"

namespace quorvel::win32 {

// True when the control's table row names a font of its own.
bool HasOwnFont(const ControlLayout& layout);
// The font a row names; an empty name or size keeps the system's dialog font's.
OwnedGdiObject CreateFontFor(const FontLayout& layout);
// The system's dialog font, a pixel smaller at a time (three at most) until every caption of the
// loaded form fits the place its table gives it within `dialog`.
OwnedGdiObject FittingDialogFont(Form& form, HWND dialog);

}  // namespace quorvel::win32
