#pragma once

#include <windows.h>

namespace quorvel::win32 {

// The hidden host window: owner of the pop-up menus and receiver of the hotkey; null before it
// is created.
HWND HostWindowHandle();

}  // namespace quorvel::win32
