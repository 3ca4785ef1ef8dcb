#include <windows.h>

#include <algorithm>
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

// Marks the keys this program sends, so that the hold lets them through.
constexpr ULONG_PTR kOwnInput = 0x51564B59;

INPUT Key(WORD vk, bool up) {
  INPUT in = {};
  in.type = INPUT_KEYBOARD;
  in.ki.wVk = vk;
  in.ki.wScan = static_cast<WORD>(MapVirtualKeyW(vk, MAPVK_VK_TO_VSC));
  in.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
  if (vk == VK_RCONTROL || vk == VK_RMENU || vk == VK_LWIN || vk == VK_RWIN) {
    in.ki.dwFlags |= KEYEVENTF_EXTENDEDKEY;
  }
  in.ki.dwExtraInfo = kOwnInput;
  return in;
}

// Runs the program's events for `ms`, or until `done` holds. Waiting this way rather than with
// Sleep also answers the low-level keyboard hook of the hold, whose calls come as messages: while
// they wait, so does every key of the system.
template <typename Done>
bool PumpFor(DWORD ms, Done done) {
  for (DWORD start = GetTickCount(); !done();) {
    if (GetTickCount() - start >= ms) return done();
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
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
  }
  return true;
}

// One low-level keyboard hook watches the hotkey's menu and holds the keys typed after it; its
// calls come to this thread as messages, so it sees keys in the order typed.
HHOOK g_hook = nullptr;
bool g_menuOpen = false;
Hotkey g_hotkey;
bool g_altAlone = false;  // Alt went down in the menu, and no key since
bool g_holding = false;
std::vector<KBDLLHOOKSTRUCT> g_held;
// Keys whose press was kept from everyone: their release is kept too.
std::vector<DWORD> g_swallowed;

bool Swallowed(DWORD vk) {
  return std::find(g_swallowed.begin(), g_swallowed.end(), vk) != g_swallowed.end();
}

uint32_t ModifierOf(DWORD vk) {
  switch (vk) {
    case VK_LCONTROL: case VK_RCONTROL: case VK_CONTROL: return kHotkeyCtrl;
    case VK_LMENU: case VK_RMENU: case VK_MENU: return kHotkeyAlt;
    case VK_LSHIFT: case VK_RSHIFT: case VK_SHIFT: return kHotkeyShift;
    case VK_LWIN: case VK_RWIN: return kHotkeyWin;
    default: return 0;
  }
}

// The modifiers down now: those the system saw, and those kept from it.
uint32_t ModifiersDown() {
  uint32_t down = 0;
  // Wine's hook names a key sent as VK_CONTROL by that code, not by its left or right one.
  for (DWORD vk : {VK_LCONTROL, VK_RCONTROL, VK_CONTROL, VK_LMENU, VK_RMENU, VK_MENU, VK_LSHIFT,
                   VK_RSHIFT, VK_SHIFT, VK_LWIN, VK_RWIN}) {
    if ((GetAsyncKeyState(static_cast<int>(vk)) & 0x8000) || Swallowed(vk)) down |= ModifierOf(vk);
  }
  return down;
}

// True to keep the key from the menu.
bool WatchMenuKey(const KBDLLHOOKSTRUCT& key, bool up) {
  const uint32_t modifier = ModifierOf(key.vkCode);
  if (modifier != 0 && (g_hotkey.modifiers & modifier)) {
    if (!up) {
      g_swallowed.push_back(key.vkCode);
      g_altAlone = modifier == kHotkeyAlt;
    }
    return true;
  }
  g_altAlone = false;
  if (!up && key.vkCode == g_hotkey.key && ModifiersDown() == g_hotkey.modifiers) {
    g_swallowed.push_back(key.vkCode);
    EndMenu();
    return true;
  }
  return false;
}

LRESULT CALLBACK HoldKeys(int code, WPARAM wp, LPARAM lp) {
  if (code != HC_ACTION) return CallNextHookEx(nullptr, code, wp, lp);
  const auto& key = *reinterpret_cast<const KBDLLHOOKSTRUCT*>(lp);
  if (key.dwExtraInfo == kOwnInput) return CallNextHookEx(nullptr, code, wp, lp);
  const bool up = (key.flags & LLKHF_UP) != 0;
  if (up && Swallowed(key.vkCode)) {
    g_swallowed.erase(std::find(g_swallowed.begin(), g_swallowed.end(), key.vkCode));
    // A lone Alt closes a menu: the one kept from the menu does it here.
    if (g_menuOpen && g_altAlone && ModifierOf(key.vkCode) == kHotkeyAlt) EndMenu();
    g_altAlone = false;
    return 1;
  }
  if (g_menuOpen && WatchMenuKey(key, up)) return 1;
  if (g_holding) {
    g_held.push_back(key);
    return 1;
  }
  return CallNextHookEx(nullptr, code, wp, lp);
}

void EnsureHook() {
  if (g_hook == nullptr) {
    g_hook = SetWindowsHookExW(WH_KEYBOARD_LL, HoldKeys, win32::Instance(), 0);
  }
}

// The hook stays a little after the release: the keys sent at the release pass through it, and
// it must still be there to answer for them, and to keep the releases of keys it kept.
void CALLBACK Unhook(HWND, UINT, UINT_PTR timer, DWORD) {
  if (g_holding || g_menuOpen || !g_swallowed.empty()) return;  // asked again at the next beat
  KillTimer(nullptr, timer);
  if (g_hook == nullptr) return;
  UnhookWindowsHookEx(g_hook);
  g_hook = nullptr;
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
  if (!PumpFor(500, [&] { return GetForegroundWindow() == window; })) return false;
  // The window is given a moment to take the focus in earnest: under Wine the X server's focus
  // follows the switch later and then lets go of modifiers that only SendInput holds, and keys
  // sent before it settled were seen to go nowhere. The program's own events go on meanwhile;
  // the user's keys are held back by now.
  PumpFor(100, [] { return false; });
  if (GetForegroundWindow() != window) return false;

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
  // One key at a time, as a person types: under Wine a program that reads the keyboard's state
  // while it handles a key (an accelerator table does) was seen to miss a Ctrl sent in the same
  // array as the V. The user's keys are held meanwhile, so nothing comes between them.
  UINT sent = 0;
  for (INPUT& key : keys) {
    sent += SendInput(1, &key, sizeof(INPUT));
    PumpFor(10, [] { return false; });
  }
  return sent == keys.size();
}

void BeginHotkeyMenu(const Hotkey& hotkey) {
  g_hotkey = hotkey;
  g_menuOpen = true;
  g_altAlone = false;
  EnsureHook();
}

void EndHotkeyMenu() { g_menuOpen = false; }

void HoldTyping() {
  if (g_holding) return;
  g_held.clear();
  g_holding = true;
  EnsureHook();
}

void ReleaseTyping() {
  if (!g_holding) return;
  g_holding = false;
  // The held keys again, as they came: a key let go whose press came before the hold is left
  // out, since the paste let go of it already, and a lone Alt release would open a menu bar.
  std::vector<INPUT> keys;
  std::vector<DWORD> down;
  for (const KBDLLHOOKSTRUCT& k : g_held) {
    const bool up = (k.flags & LLKHF_UP) != 0;
    auto pressed = std::find(down.begin(), down.end(), k.vkCode);
    if (up && pressed == down.end()) continue;
    if (up) {
      down.erase(pressed);
    } else {
      down.push_back(k.vkCode);
    }
    INPUT in = {};
    in.type = INPUT_KEYBOARD;
    if (k.vkCode == VK_PACKET) {
      // A character typed as itself (KEYEVENTF_UNICODE) carries it in the scan code.
      in.ki.wScan = static_cast<WORD>(k.scanCode);
      in.ki.dwFlags = KEYEVENTF_UNICODE;
    } else {
      in.ki.wVk = static_cast<WORD>(k.vkCode);
      in.ki.wScan = static_cast<WORD>(k.scanCode);
      if (k.flags & LLKHF_EXTENDED) in.ki.dwFlags |= KEYEVENTF_EXTENDEDKEY;
    }
    if (up) in.ki.dwFlags |= KEYEVENTF_KEYUP;
    in.ki.dwExtraInfo = kOwnInput;
    keys.push_back(in);
  }
  g_held.clear();
  if (!keys.empty()) SendInput(static_cast<UINT>(keys.size()), keys.data(), sizeof(INPUT));
  SetTimer(nullptr, 0, 500, Unhook);
}

void GiveFocusBack(const TypingTarget& target) {
  HWND window = win32::ToHwnd(target.window);
  if (window == nullptr || !IsWindow(window)) return;
  // Only while the foreground is still this program's: a window the user clicked meanwhile
  // keeps it.
  HWND front = GetForegroundWindow();
  DWORD owner = 0;
  if (front != nullptr) GetWindowThreadProcessId(front, &owner);
  if (front != nullptr && owner != GetCurrentProcessId()) return;
  SetForegroundWindow(window);
  // Keys typed since the menu closed came to this thread, the foreground one until now: they are
  // taken out of its queue, where they would go nowhere, and sent on once the window is in front.
  std::vector<INPUT> keys;
  wchar_t lastChar = 0;
  auto takeKeys = [&] {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE)) {
      const bool up = msg.message == WM_KEYUP || msg.message == WM_SYSKEYUP;
      if (!up && msg.message != WM_KEYDOWN && msg.message != WM_SYSKEYDOWN) continue;
      INPUT in = {};
      in.type = INPUT_KEYBOARD;
      if (msg.wParam == VK_PACKET) {
        // A character typed as itself: the system hands it over as the WM_CHAR it makes.
        if (!up) {
          TranslateMessage(&msg);
          MSG ch;
          if (PeekMessageW(&ch, nullptr, WM_CHAR, WM_CHAR, PM_REMOVE)) lastChar = static_cast<wchar_t>(ch.wParam);
        }
        in.ki.wScan = lastChar;
        in.ki.dwFlags = KEYEVENTF_UNICODE;
      } else {
        in.ki.wVk = static_cast<WORD>(msg.wParam);
        in.ki.wScan = static_cast<WORD>((msg.lParam >> 16) & 0xFF);
        if (msg.lParam & (1 << 24)) in.ki.dwFlags |= KEYEVENTF_EXTENDEDKEY;
      }
      if (up) in.ki.dwFlags |= KEYEVENTF_KEYUP;
      in.ki.dwExtraInfo = kOwnInput;
      keys.push_back(in);
    }
  };
  for (DWORD start = GetTickCount(); GetTickCount() - start < 300;) {
    takeKeys();
    if (GetForegroundWindow() == window) break;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
  }
  takeKeys();
  if (!keys.empty()) SendInput(static_cast<UINT>(keys.size()), keys.data(), sizeof(INPUT));
}

void CloseMenu() { EndMenu(); }

}  // namespace quorvel::keyboard
