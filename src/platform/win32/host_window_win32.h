#pragma once
// The Win32 host window's part that the other Win32 files reach.

#include <windows.h>

namespace quorvel::win32 {

// The hidden host window: owner of the pop-up menus and receiver of the hotkey; null while there
// is none.
HWND HostWindowHandle();
// Stops the poll timer, the retry timer and the clipboard listener for good: the program is
// ending.
void StopPollTimer();

}  // namespace quorvel::win32
