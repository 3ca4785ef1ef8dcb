#include <windows.h>

#include <vector>

#include "contract/menu_harness.h"

namespace quorvel::harness {
namespace {

// What the user does, step by step, each once the menu it needs is on the screen. The steps run
// from timers that the menus' own loops dispatch while they track.
struct Script {
  std::size_t downs = 0;  // Down presses that highlight the line
  std::optional<OwnMenuBy> ownBy;  // unset: Delete
  std::optional<std::size_t> ownDowns;  // Down presses in the own menu before Enter; unset: Escape
  std::size_t line = 0;
  int phase = 0;
  int waits = 0;
  HWND firstMenu = nullptr;
};
Script g_script;
std::optional<std::size_t> g_downs;  // Down presses before Enter; nullopt: Escape
bool g_enterAlone = false;  // Enter and no other key
HWND g_enteredMenu = nullptr;

void Key(HWND menu, WORD key) {
  LPARAM scan = static_cast<LPARAM>(MapVirtualKeyW(key, MAPVK_VK_TO_VSC)) << 16;
  PostMessageW(menu, WM_KEYDOWN, key, scan | 1);
  PostMessageW(menu, WM_KEYUP, key, scan | 0xC0000001);
}

// This process's visible pop-up menu windows ("#32768" is their class), the newest last.
std::vector<HWND> OpenMenus() {
  std::vector<HWND> menus;
  HWND at = nullptr;
  while ((at = FindWindowExW(nullptr, at, L"#32768", nullptr)) != nullptr) {
    DWORD process = 0;
    GetWindowThreadProcessId(at, &process);
    if (process == GetCurrentProcessId() && IsWindowVisible(at)) menus.insert(menus.begin(), at);
  }
  return menus;
}

// A menu that Enter did not close would keep the test waiting for ever.
void CALLBACK EscapeIfStillOpen(HWND, UINT, UINT_PTR id, DWORD) {
  KillTimer(nullptr, id);
  if (IsWindow(g_enteredMenu) && IsWindowVisible(g_enteredMenu)) Key(g_enteredMenu, VK_ESCAPE);
  g_enteredMenu = nullptr;
}

// Runs from the menu's own loop, which goes on dispatching timers while it tracks the menu.
void CALLBACK PressKeys(HWND, UINT, UINT_PTR id, DWORD) {
  std::vector<HWND> menus = OpenMenus();
  if (menus.size() != 1) return;
  KillTimer(nullptr, id);
  if (g_enterAlone) {
    Key(menus[0], VK_RETURN);
    g_enteredMenu = menus[0];
    SetTimer(nullptr, 0, 1000, EscapeIfStillOpen);
    return;
  }
  if (!g_downs) return Key(menus[0], VK_ESCAPE);
  for (std::size_t i = 0; i < *g_downs; ++i) Key(menus[0], VK_DOWN);
  Key(menus[0], VK_RETURN);
}

// Real keys, as the keyboard gives them: the filter asks whether Shift is down.
void PressShiftF10() {
  INPUT keys[4] = {};
  const WORD vks[4] = {VK_SHIFT, VK_F10, VK_F10, VK_SHIFT};
  for (int i = 0; i < 4; ++i) {
    keys[i].type = INPUT_KEYBOARD;
    keys[i].ki.wVk = vks[i];
    keys[i].ki.wScan = static_cast<WORD>(MapVirtualKeyW(vks[i], MAPVK_VK_TO_VSC));
    keys[i].ki.dwFlags = i >= 2 ? KEYEVENTF_KEYUP : 0;
  }
  SendInput(4, keys, sizeof(INPUT));
}

void RightClickOn(HWND menuWindow, std::size_t line) {
  HMENU menu = reinterpret_cast<HMENU>(SendMessageW(menuWindow, MN_GETHMENU, 0, 0));
  RECT item = {};
  GetMenuItemRect(nullptr, menu, static_cast<UINT>(line), &item);
  SetCursorPos((item.left + item.right) / 2, (item.top + item.bottom) / 2);
  INPUT click[2] = {};
  click[0].type = click[1].type = INPUT_MOUSE;
  click[0].mi.dwFlags = MOUSEEVENTF_RIGHTDOWN;
  click[1].mi.dwFlags = MOUSEEVENTF_RIGHTUP;
  SendInput(2, click, sizeof(INPUT));
}

void CALLBACK RunScript(HWND, UINT, UINT_PTR id, DWORD) {
  Script& s = g_script;
  std::vector<HWND> menus = OpenMenus();
  switch (s.phase) {
    case 0:  // the menu is open: to the line, and the request
      if (menus.size() != 1) return;
      s.firstMenu = menus[0];
      if (s.ownBy == OwnMenuBy::kRightClick) {
        RightClickOn(menus[0], s.line);
      } else {
        for (std::size_t i = 0; i < s.downs; ++i) Key(menus[0], VK_DOWN);
        if (!s.ownBy) {
          Key(menus[0], VK_DELETE);
        } else if (*s.ownBy == OwnMenuBy::kAppsKey) {
          Key(menus[0], VK_APPS);
        } else {
          PressShiftF10();
        }
      }
      s.phase = s.ownBy ? 1 : 2;
      return;
    case 1:  // the own menu is open beside it
      if (menus.size() != 2) {
        // A line without an own menu: the menu stays as it was, and the user lets it go.
        if (++s.waits < 50 || menus.size() != 1 || menus[0] != s.firstMenu) return;
        KillTimer(nullptr, id);
        Key(menus[0], VK_ESCAPE);
        return;
      }
      if (!s.ownDowns) {
        Key(menus[1], VK_ESCAPE);
      } else {
        for (std::size_t i = 0; i < *s.ownDowns; ++i) Key(menus[1], VK_DOWN);
        Key(menus[1], VK_RETURN);
      }
      s.phase = 2;
      return;
    default:  // the menu shows again, in a window of its own
      if (menus.size() != 1 || menus[0] == s.firstMenu) return;
      KillTimer(nullptr, id);
      Key(menus[0], VK_ESCAPE);
      return;
  }
}

// The Down presses that highlight visible line `line`: the first highlights the first item, and
// the keys pass over separator lines.
std::size_t DownsTo(const Menu& menu, std::size_t line) {
  std::vector<MenuLine> lines = menu.VisibleLines();
  std::size_t downs = 0;
  for (std::size_t i = 0; i <= line && i < lines.size(); ++i) {
    if (!lines[i].IsSeparator()) ++downs;
  }
  return downs;
}
}  // namespace

void UserChoosesInNextPopup(const Menu& menu, std::optional<std::size_t> line) {
  g_enterAlone = false;
  g_downs.reset();
  if (line) g_downs = DownsTo(menu, *line);
  SetTimer(nullptr, 0, 10, PressKeys);
}

void UserUsesOwnMenuInNextPopup(const Menu& menu, std::size_t line, OwnMenuBy by,
                                std::optional<std::size_t> ownLine) {
  g_script = Script{};
  g_script.downs = DownsTo(menu, line);
  g_script.line = line;
  g_script.ownBy = by;
  if (ownLine) g_script.ownDowns = *ownLine + 1;
  SetTimer(nullptr, 0, 10, RunScript);
}

void UserPressesDeleteInNextPopup(const Menu& menu, std::size_t line) {
  g_script = Script{};
  g_script.downs = DownsTo(menu, line);
  SetTimer(nullptr, 0, 10, RunScript);
}

void UserPressesEnterInNextPopup() {
  g_enterAlone = true;
  SetTimer(nullptr, 0, 10, PressKeys);
}

}  // namespace quorvel::harness
