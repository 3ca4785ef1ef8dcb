#pragma once
// Drives open forms in-process as the user and the system would: messages go through the same
// dialog-manager step as in the program's own loops.

#include <windows.h>

#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/win32/forms_win32.h"
#include "platform/win32/handles.h"

namespace quorvel::testing {

inline void PumpOnce() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (win32::TranslateFormMessage(&msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

// Pumps until the condition holds or the time is up; the condition's last answer.
inline bool PumpUntil(const std::function<bool()>& done, int timeoutMs = 3000) {
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    PumpOnce();
    if (done()) return true;
    if (std::chrono::steady_clock::now() > end) return false;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
  }
}

inline void PumpFor(int ms) {
  PumpUntil([] { return false; }, ms);
}

inline std::wstring WindowText(HWND hwnd) {
  wchar_t text[512] = L"";
  GetWindowTextW(hwnd, text, 512);
  return text;
}

// The child windows of a dialog, in z-order (the dialog manager's tab order).
inline std::vector<HWND> Children(HWND dialog) {
  std::vector<HWND> out;
  for (HWND c = GetWindow(dialog, GW_CHILD); c != nullptr; c = GetWindow(c, GW_HWNDNEXT)) {
    out.push_back(c);
  }
  return out;
}

inline HWND ChildWithText(HWND dialog, const std::wstring& text) {
  for (HWND c : Children(dialog)) {
    if (WindowText(c) == text) return c;
  }
  return nullptr;
}

// A child's rectangle in its dialog's client coordinates, in pixels.
inline RECT ClientRectOf(HWND child) {
  RECT r;
  GetWindowRect(child, &r);
  MapWindowPoints(nullptr, GetParent(child), reinterpret_cast<POINT*>(&r), 2);
  return r;
}

// A key as the keyboard delivers it: to the focused window, through the message loop.
inline void PressKey(WORD key) {
  HWND focus = GetFocus();
  PostMessageW(focus, WM_KEYDOWN, key, 1);
  PostMessageW(focus, WM_KEYUP, key, 0xC0000001);
  PumpOnce();
}

// The mouse as the hardware moves it: to a screen point, with button changes there.
inline void MouseAt(POINT p, DWORD buttons = 0) {
  INPUT in = {};
  in.type = INPUT_MOUSE;
  in.mi.dx = MulDiv(p.x, 65535, GetSystemMetrics(SM_CXSCREEN) - 1);
  in.mi.dy = MulDiv(p.y, 65535, GetSystemMetrics(SM_CYSCREEN) - 1);
  in.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | buttons;
  SendInput(1, &in, sizeof(in));
}

// Plays mouse steps one at a time from a timer, so that each step arrives after the previous one
// has been handled, also inside a nested loop such as the system's window move loop (the queue
// would otherwise merge the moves into one). Returns when all steps have been played.
struct MouseStep {
  POINT at;
  DWORD buttons;
};

struct MousePlayer {
  static inline const std::vector<MouseStep>* playing = nullptr;
  static inline std::size_t next = 0;
  static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
    if (playing != nullptr && next < playing->size()) {
      MouseAt((*playing)[next].at, (*playing)[next].buttons);
      ++next;
    }
  }
};

inline void PlayMouse(const std::vector<MouseStep>& steps, int intervalMs = 30) {
  MousePlayer::playing = &steps;
  MousePlayer::next = 0;
  UINT_PTR timer = SetTimer(nullptr, 0, static_cast<UINT>(intervalMs), MousePlayer::Tick);
  PumpUntil([&] { return MousePlayer::next >= steps.size(); }, 5000);
  PumpFor(2 * intervalMs);
  KillTimer(nullptr, timer);
  MousePlayer::playing = nullptr;
}

inline POINT CentreOf(HWND hwnd) {
  RECT r;
  GetWindowRect(hwnd, &r);
  return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// Runs once from a timer of this thread, inside whatever message loop is running by then: the
// way a test acts while a modal form or a message box holds the thread.
struct OneShot {
  static inline std::map<UINT_PTR, std::function<void()>> pending;
  static void CALLBACK Fire(HWND, UINT, UINT_PTR id, DWORD) {
    KillTimer(nullptr, id);
    auto it = pending.find(id);
    if (it == pending.end()) return;
    std::function<void()> run = std::move(it->second);
    pending.erase(it);
    run();
  }
};

inline UINT_PTR Soon(std::function<void()> run, UINT ms = 20) {
  UINT_PTR id = SetTimer(nullptr, 0, ms, OneShot::Fire);
  OneShot::pending[id] = std::move(run);
  return id;
}

inline void Cancel(UINT_PTR id) {
  KillTimer(nullptr, id);
  OneShot::pending.erase(id);
}

// The message box of this thread that is open, if any.
struct MessageBoxSearch {
  HWND besides;
  HWND found = nullptr;
  static BOOL CALLBACK Visit(HWND hwnd, LPARAM lp) {
    auto* s = reinterpret_cast<MessageBoxSearch*>(lp);
    wchar_t cls[16] = L"";
    GetClassNameW(hwnd, cls, 16);
    if (hwnd != s->besides && IsWindowVisible(hwnd) && std::wstring(cls) == L"#32770") {
      s->found = hwnd;
      return FALSE;
    }
    return TRUE;
  }
};

inline HWND OpenMessageBox(HWND besides) {
  MessageBoxSearch search{besides};
  EnumThreadWindows(GetCurrentThreadId(), MessageBoxSearch::Visit,
                    reinterpret_cast<LPARAM>(&search));
  return search.found;
}

inline int ScreenDpi() {
  HDC screen = GetDC(nullptr);
  int dpi = GetDeviceCaps(screen, LOGPIXELSX);
  ReleaseDC(nullptr, screen);
  return dpi;
}

}  // namespace quorvel::testing
