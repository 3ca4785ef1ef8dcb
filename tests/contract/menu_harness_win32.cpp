#include <windows.h>

#include "contract/menu_harness.h"

namespace quorvel::harness {
namespace {
std::optional<std::size_t> g_downs;  // Down presses before Enter; nullopt: Escape

void Key(HWND menu, WORD key) {
  LPARAM scan = static_cast<LPARAM>(MapVirtualKeyW(key, MAPVK_VK_TO_VSC)) << 16;
  PostMessageW(menu, WM_KEYDOWN, key, scan | 1);
  PostMessageW(menu, WM_KEYUP, key, scan | 0xC0000001);
}

// Runs from the menu's own loop, which goes on dispatching timers while it tracks the menu.
void CALLBACK PressKeys(HWND, UINT, UINT_PTR id, DWORD) {
  // "#32768" is the pop-up menu's window class.
  HWND menu = FindWindowW(L"#32768", nullptr);
  DWORD process = 0;
  if (menu != nullptr) GetWindowThreadProcessId(menu, &process);
  if (menu == nullptr || !IsWindowVisible(menu) || process != GetCurrentProcessId()) return;
  KillTimer(nullptr, id);
  if (!g_downs) return Key(menu, VK_ESCAPE);
  for (std::size_t i = 0; i < *g_downs; ++i) Key(menu, VK_DOWN);
  Key(menu, VK_RETURN);
}
}  // namespace

void UserChoosesInNextPopup(const Menu& menu, std::optional<std::size_t> line) {
  g_downs.reset();
  if (line) {
    // The first Down highlights the first item; the keys pass over separator lines.
    std::vector<MenuLine> lines = menu.VisibleLines();
    g_downs = 0;
    for (std::size_t i = 0; i <= *line && i < lines.size(); ++i) {
      if (!lines[i].IsSeparator()) ++*g_downs;
    }
  }
  SetTimer(nullptr, 0, 10, PressKeys);
}

}  // namespace quorvel::harness
