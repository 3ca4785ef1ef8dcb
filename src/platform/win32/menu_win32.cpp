#include <windows.h>

#include <vector>

#include "platform/menu.h"
#include "platform/win32/handles.h"
#include "platform/win32/host_window_win32.h"

namespace quorvel {

void PopupMenu(const Menu& menu, const std::optional<ScreenPoint>& place) {
  std::vector<MenuLine> lines = menu.VisibleLines();
  win32::OwnedMenu popup(CreatePopupMenu());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const MenuLine& line = lines[i];
    if (line.IsSeparator()) {
      AppendMenuW(popup.get(), MF_SEPARATOR, 0, nullptr);
      continue;
    }
    UINT flags = MF_STRING | (line.checked ? MF_CHECKED : 0) | (line.enabled ? 0 : MF_GRAYED);
    AppendMenuW(popup.get(), flags, i + 1, win32::Wide(line.caption));
  }
  HWND owner = win32::HostWindowHandle();
  POINT at = {};
  if (place) {
    at = POINT{place->x, place->y};
  } else {
    GetCursorPos(&at);
  }
  // A pop-up menu closes when the user clicks elsewhere only if its owner is the foreground
  // window; the WM_NULL posted after it lets that switch finish before the next menu, the
  // documented way for notification-area menus.
  SetForegroundWindow(owner);
  UINT chosen = static_cast<UINT>(TrackPopupMenuEx(
      popup.get(), TPM_RETURNCMD | TPM_LEFTALIGN | TPM_TOPALIGN | TPM_LEFTBUTTON, at.x, at.y,
      owner, nullptr));
  PostMessageW(owner, WM_NULL, 0, 0);
  if (chosen >= 1 && chosen <= lines.size()) lines[chosen - 1].click();
}

}  // namespace quorvel
