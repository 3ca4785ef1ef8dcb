#pragma once
// The Win32 host window's part that the other Win32 files reach.

#include <windows.h>

namespace quorvel::win32 {

// The host window, which owns the pop-up menus; null while there is none.
HWND HostWindowHandle();

}  // namespace quorvel::win32
