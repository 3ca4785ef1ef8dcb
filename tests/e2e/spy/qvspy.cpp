// qvspy.dll: the driver hooks it into Quorvel's GUI thread, where it reads what no other process
// can see under Wine (pop-up menus are per process there) and counts the poll timer's ticks, so
// the driver waits for the program instead of for the clock.
#include <windows.h>

#include "spy/spy_state.h"

using quorvel::e2e::SpyState;

namespace {

HANDLE g_mapping = nullptr;
SpyState* g_state = nullptr;
HMENU g_menu = nullptr;  // the menu opened last

// Where each item stands on the screen: known only once the menu is shown.
void ReadItemRects() {
  for (LONG i = 0; i < g_state->lineCount; ++i) {
    RECT& rect = g_state->lines[i].rect;
    if (!GetMenuItemRect(nullptr, g_menu, static_cast<UINT>(i), &rect)) rect = RECT{};
  }
}

LONG HighlightedLine(HMENU menu) {
  const int count = GetMenuItemCount(menu);
  for (int i = 0; i < count; ++i) {
    if ((GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION) & MF_HILITE) != 0) return i;
  }
  return -1;
}

void ReadMenu(HMENU menu) {
  int count = GetMenuItemCount(menu);
  if (count < 0) count = 0;
  if (count > quorvel::e2e::kSpyMaxLines) count = quorvel::e2e::kSpyMaxLines;
  for (int i = 0; i < count; ++i) {
    quorvel::e2e::SpyLine& line = g_state->lines[i];
    line.text[0] = L'\0';
    MENUITEMINFOW info = {};
    info.cbSize = sizeof(info);
    info.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_STRING | MIIM_BITMAP;
    info.dwTypeData = line.text;
    info.cch = quorvel::e2e::kSpyTextChars;
    if (!GetMenuItemInfoW(menu, static_cast<UINT>(i), TRUE, &info)) info.fType = info.fState = 0;
    line.type = info.fType;
    line.state = info.fState;
    BITMAP bitmap = {};
    const bool hasBitmap =
        info.hbmpItem != nullptr && GetObjectW(info.hbmpItem, sizeof bitmap, &bitmap) != 0;
    line.bitmapWidth = hasBitmap ? bitmap.bmWidth : 0;
    line.bitmapHeight = hasBitmap ? bitmap.bmHeight : 0;
  }
  g_state->lineCount = count;
}

}  // namespace

extern "C" __declspec(dllexport) SpyState* QvSpyState() { return g_state; }

// Messages sent to the menu's owner: the pop-up's life from opening to closing.
extern "C" __declspec(dllexport) LRESULT CALLBACK QvSpyCallWndProc(int code, WPARAM wp,
                                                                   LPARAM lp) {
  if (code == HC_ACTION && g_state != nullptr) {
    const CWPSTRUCT* sent = reinterpret_cast<const CWPSTRUCT*>(lp);
    switch (sent->message) {
      case WM_INITMENUPOPUP:
        g_menu = reinterpret_cast<HMENU>(sent->wParam);
        ReadMenu(g_menu);
        // After the lines: a reader that sees the new count finds them complete.
        InterlockedIncrement(&g_state->menusOpened);
        break;
      case WM_ENTERIDLE:
        if (sent->wParam == MSGF_MENU) {
          ReadItemRects();
          // Keys queued before the menu opened have been taken by now.
          g_state->highlightedLine = HighlightedLine(g_menu);
          InterlockedExchange(&g_state->idleMenu, g_state->menusOpened);
          InterlockedIncrement(&g_state->menusIdle);
        }
        break;
      case WM_EXITMENULOOP:
        InterlockedIncrement(&g_state->menusClosed);
        break;
      default:
        break;
    }
  }
  return CallNextHookEx(nullptr, code, wp, lp);
}

// Messages taken from the thread's queue: the timers' ticks, the clipboard's notices, the
// driver's syncs.
extern "C" __declspec(dllexport) LRESULT CALLBACK QvSpyGetMessageProc(int code, WPARAM wp,
                                                                      LPARAM lp) {
  if (code == HC_ACTION && wp == PM_REMOVE && g_state != nullptr) {
    const MSG* taken = reinterpret_cast<const MSG*>(lp);
    static const UINT sync = RegisterWindowMessageW(quorvel::e2e::kSpySyncMessage);
    if (taken->message == WM_TIMER) InterlockedIncrement(&g_state->ticks);
    if (taken->message == WM_CLIPBOARDUPDATE) InterlockedIncrement(&g_state->clipboardUpdates);
    if (taken->message == sync && sync != 0) InterlockedIncrement(&g_state->syncs);
  }
  return CallNextHookEx(nullptr, code, wp, lp);
}

BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    g_mapping = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                   sizeof(SpyState), quorvel::e2e::kSpyMappingName);
    if (g_mapping != nullptr) {
      g_state = static_cast<SpyState*>(
          MapViewOfFile(g_mapping, FILE_MAP_ALL_ACCESS, 0, 0, sizeof(SpyState)));
    }
  } else if (reason == DLL_PROCESS_DETACH) {
    if (g_state != nullptr) UnmapViewOfFile(g_state);
    if (g_mapping != nullptr) CloseHandle(g_mapping);
    g_state = nullptr;
    g_mapping = nullptr;
  }
  return TRUE;
}
