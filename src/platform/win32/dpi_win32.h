#pragma once
// DPI of a monitor and the system values at a DPI. The calls that give them came with Windows 8.1
// (shcore) and Windows 10 (user32); on older systems every monitor has the system's DPI, and the
// values are the system's, scaled.

#include <windows.h>

namespace quorvel::win32 {

// The DPI that the system's metrics and fonts are made for: the primary monitor's at logon.
UINT SystemDpi();
// The effective DPI of a monitor.
UINT MonitorDpi(HMONITOR monitor);
// The monitor under the mouse pointer.
HMONITOR PointerMonitor();
// The message font, the one dialogs use, for a window at `dpi`.
LOGFONTW MessageFontForDpi(UINT dpi);
int SystemMetricForDpi(int index, UINT dpi);
// The outer rectangle of a window of this style whose client area is `rect`, at `dpi`.
void AdjustWindowRectForDpi(RECT* rect, DWORD style, DWORD exStyle, UINT dpi);

}  // namespace quorvel::win32
