#include <windows.h>

#include <map>

#include "contract/forms_harness.h"
#include "platform/win32/forms_win32.h"
#include "platform/win32/handles.h"

namespace quorvel::harness {
namespace {
// A key as the keyboard delivers it: to the focused window, through the dialog manager.
void Key(WORD key) {
  HWND focus = GetFocus();
  PostMessageW(focus, WM_KEYDOWN, key, 1);
  PostMessageW(focus, WM_KEYUP, key, 0xC0000001);
  Deliver();
}

std::function<void()>& Pending() {
  static std::function<void()> act;
  return act;
}

void CALLBACK RunPending(HWND, UINT, UINT_PTR id, DWORD) {
  KillTimer(nullptr, id);
  std::function<void()> act = std::move(Pending());
  Pending() = nullptr;
  if (act) act();
}
}  // namespace

void ResetForms() { Deliver(); }

void Deliver() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (win32::TranslateFormMessage(&msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

void UserClicks(Form& form, const std::string& control) {
  // BM_CLICK presses and releases the mouse over the button, as a click does; a static takes
  // the press and release themselves.
  HWND hwnd = win32::ToHwnd(form[control].hWnd());
  if (!IsWindowEnabled(hwnd)) return;
  SendMessageW(hwnd, BM_CLICK, 0, 0);
  Deliver();
}

void UserTypes(Form& form, const std::string& control, TextView text) {
  HWND hwnd = win32::ToHwnd(form[control].hWnd());
  if (!IsWindowEnabled(hwnd)) return;
  SetFocus(hwnd);
  SendMessageW(hwnd, EM_SETSEL, 0, -1);
  for (char16_t c : text) PostMessageW(hwnd, WM_CHAR, c, 1);
  Deliver();
}

void UserFocuses(Form& form, const std::string& control) {
  // As the dialog manager moves the focus for Tab: the default button's look follows.
  SendMessageW(win32::ToHwnd(form.hWnd()), WM_NEXTDLGCTL,
               reinterpret_cast<WPARAM>(win32::ToHwnd(form[control].hWnd())), TRUE);
  Deliver();
}

void UserPressesInHotKeyBox(Form& form, const std::string& control, uint32_t key, TextView) {
  HWND hwnd = win32::ToHwnd(form[control].hWnd());
  SetFocus(hwnd);
  // The box reads the modifiers from the thread's keyboard state, or follows their own key
  // messages: both are given.
  BYTE before[256];
  GetKeyboardState(before);
  BYTE held[256];
  GetKeyboardState(held);
  held[VK_CONTROL] = held[VK_LCONTROL] = held[VK_SHIFT] = held[VK_LSHIFT] = 0x80;
  SetKeyboardState(held);
  SendMessageW(hwnd, WM_KEYDOWN, VK_CONTROL, 1);
  SendMessageW(hwnd, WM_KEYDOWN, VK_SHIFT, 1);
  SendMessageW(hwnd, WM_KEYDOWN, key, 1);
  SendMessageW(hwnd, WM_KEYUP, key, 0xC0000001);
  SetKeyboardState(before);
  SendMessageW(hwnd, WM_KEYUP, VK_SHIFT, 0xC0000001);
  SendMessageW(hwnd, WM_KEYUP, VK_CONTROL, 0xC0000001);
  Deliver();
}

void UserPressesEnter(Form&) { Key(VK_RETURN); }
void UserPressesEscape(Form&) { Key(VK_ESCAPE); }

void UserClosesWithTheTitleBar(Form& form) {
  SendMessageW(win32::ToHwnd(form.hWnd()), WM_SYSCOMMAND, SC_CLOSE, 0);
  Deliver();
}

void UserMovesMouse(Form& form, const std::string& control, int16_t buttons) {
  HWND hwnd = control.empty() ? win32::ToHwnd(form.hWnd()) : win32::ToHwnd(form[control].hWnd());
  WPARAM keys = ((buttons & kLeftButton) ? MK_LBUTTON : 0) |
                ((buttons & kRightButton) ? MK_RBUTTON : 0) |
                ((buttons & kMiddleButton) ? MK_MBUTTON : 0);
  // A point inside the window and away from every control of the form.
  SendMessageW(hwnd, WM_MOUSEMOVE, keys, MAKELPARAM(2, 2));
  Deliver();
}

std::string Focused(Form& form) {
  HWND focus = GetFocus();
  for (const auto& c : form.Controls()) {
    if (win32::ToHwnd(c->hWnd()) == focus) return c->Name();
  }
  return "";
}

void WhileModal(std::function<void()> act) {
  Pending() = std::move(act);
  SetTimer(nullptr, 0, 10, RunPending);
}

}  // namespace quorvel::harness
