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
  // Held down, the combination would repeat and queue one menu after another; MOD_NOREPEAT
  // sends it once per press. A system older than Windows 7 refuses the flag itself, and then
  // gets the combination without it (one that another program holds is refused either way).
  registered = RegisterHotKey(host, kHotkeyId, hotkey.modifiers | MOD_NOREPEAT, hotkey.key) ||
               RegisterHotKey(host, kHotkeyId, hotkey.modifiers, hotkey.key);
  return registered;
}

void Unregister() {
  if (!registered) return;
  UnregisterHotKey(win32::HostWindowHandle(), kHotkeyId);
  registered = false;
}

}  // namespace quorvel::hotkey
