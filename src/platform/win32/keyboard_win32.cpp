#include <windows.h>

#include <string>
#include <vector>

#include "platform/keyboard.h"
#include "platform/win32/forms_win32.h"
#include "platform/win32/handles.h"

namespace quorvel::keyboard {

namespace {

// The mandatory integrity level of a process (low, medium, high, system), or -1 when its token
// cannot be read.
long IntegrityOf(HANDLE process) {
  HANDLE raw = nullptr;
  if (!OpenProcessToken(process, TOKEN_QUERY, &raw)) return -1;
  win32::OwnedHandle token(raw);
  DWORD size = 0;
  GetTokenInformation(token.get(), TokenIntegrityLevel, nullptr, 0, &size);
  if (size == 0) return -1;
  std::vector<BYTE> buffer(size);
  if (!GetTokenInformation(token.get(), TokenIntegrityLevel, buffer.data(), size, &size)) return -1;
  PSID sid = reinterpret_cast<TOKEN_MANDATORY_LABEL*>(buffer.data())->Label.Sid;
  UCHAR count = *GetSidSubAuthorityCount(sid);
  return count == 0 ? -1 : static_cast<long>(*GetSidSubAuthority(sid, count - 1U));
}

// Input that this process sends is dropped by the system on its way to a process of higher
// integrity. A process whose token we may not even read counts as higher.
bool RunsWithHigherRights(HWND window) {
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  if (pid == GetCurrentProcessId()) return false;
  win32::OwnedHandle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid));
  if (!process) return true;
  long theirs = IntegrityOf(process.get());
  long ours = IntegrityOf(GetCurrentProcess());
  if (theirs < 0) return true;
  return ours >= 0 && theirs > ours;
}

INPUT Key(WORD vk, bool up) {
  INPUT in = {};
  in.type = INPUT_KEYBOARD;
  in.ki.wVk = vk;
  in.ki.wScan = static_cast<WORD>(MapVirtualKeyW(vk, MAPVK_VK_TO_VSC));
  in.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
  if (vk == VK_RCONTROL || vk == VK_RMENU || vk == VK_LWIN || vk == VK_RWIN) {
    in.ki.dwFlags |= KEYEVENTF_EXTENDEDKEY;
  }
  return in;
}
}  // namespace

TypingTarget FrontWindow() {
  TypingTarget target;
  HWND front = GetForegroundWindow();
  if (front == nullptr) return target;
  target.window = win32::FromHwnd(front);
  GUITHREADINFO info = {};
  info.cbSize = sizeof(info);
  if (GetGUIThreadInfo(GetWindowThreadProcessId(front, nullptr), &info) &&
      info.hwndCaret != nullptr) {
    POINT below = {info.rcCaret.left, info.rcCaret.bottom};
    if (ClientToScreen(info.hwndCaret, &below)) target.caret = ScreenPoint{below.x, below.y};
  }
  return target;
}

bool PasteInto(const TypingTarget& target) {
  HWND window = win32::ToHwnd(target.window);
  if (window == nullptr || !IsWindow(window) || RunsWithHigherRights(window)) return false;
  // The menu made the host window the foreground one. Handing the foreground back is allowed
  // to the process that has it; the switch completes asynchronously, and keys sent before it
  // would reach the host.
  SetForegroundWindow(window);
  for (int i = 0; i < 50 && GetForegroundWindow() != window; ++i) Sleep(10);
  if (GetForegroundWindow() != window) return false;
  // The window is given a moment to take the focus in earnest: under Wine the X server's focus
  // follows the switch later, and keys sent before it settled were seen to go nowhere. The
  // program's own events go on meanwhile.
  for (DWORD start = GetTickCount(); GetTickCount() - start < 100;) {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) {
        PostQuitMessage(static_cast<int>(msg.wParam));  // the outermost loop's to act on
        return false;
      }
      if (win32::TranslateFormMessage(&msg)) continue;
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
  }

  // Keys sent here add to the keys held down: with the hotkey's Alt still held the target
  // would see Ctrl+Alt+V. Ctrl goes down first, so that a released Alt or Win is no lone tap
  // that opens a menu bar or the Start menu.
  std::vector<INPUT> keys = {Key(VK_CONTROL, false)};
  for (WORD vk : {VK_LMENU, VK_RMENU, VK_LSHIFT, VK_RSHIFT, VK_LWIN, VK_RWIN}) {
    if (GetAsyncKeyState(vk) & 0x8000) keys.push_back(Key(vk, true));
  }
  keys.push_back(Key('V', false));
  keys.push_back(Key('V', true));
  keys.push_back(Key(VK_CONTROL, true));
  // A right Ctrl still held would keep Ctrl down for the target after the paste.
  if (GetAsyncKeyState(VK_RCONTROL) & 0x8000) keys.push_back(Key(VK_RCONTROL, true));
  // One key at a time, as a person types: a program that reads the keyboard's state while it
  // handles a key (an accelerator table does) must have seen the Ctrl before the V.
  UINT sent = 0;
  for (INPUT& key : keys) {
    sent += SendInput(1, &key, sizeof(INPUT));
    Sleep(10);
  }
  return sent == keys.size();
}

}  // namespace quorvel::keyboard
