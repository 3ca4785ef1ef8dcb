#include <windows.h>

#include "platform/hotkey.h"
#include "platform/win32/host_window_win32.h"

namespace quorvel::hotkey {

namespace {
constexpr int kHotkeyId = 1;
bool registered = false;
}  // namespace

bool Register(const Hotkey& hotkey) {
  HWND host = win32::HostWindowHandle();
  if (host == nullptr || registered) return false;
  registered = RegisterHotKey(host, kHotkeyId, hotkey.modifiers, hotkey.key) != FALSE;
  return registered;
}

void Unregister() {
  if (!registered) return;
  UnregisterHotKey(win32::HostWindowHandle(), kHotkeyId);
  registered = false;
}

}  // namespace quorvel::hotkey
