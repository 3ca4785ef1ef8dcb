#include <windows.h>

#include "platform/win32/handles.h"
#include "platform/window_messages.h"

namespace quorvel {

int32_t ReleaseCapture() { return ::ReleaseCapture() ? 1 : 0; }

int32_t SendMessageA(WindowHandle hWnd, uint32_t message, uint32_t wParam, int32_t lParam) {
  return static_cast<int32_t>(::SendMessageA(win32::ToHwnd(hWnd), message, wParam, lParam));
}

}  // namespace quorvel
