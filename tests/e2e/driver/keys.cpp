/*
 * Drives the keyboard through SendInput and pauses briefly after each event so the receiving
 * program keeps up. Named keys and combinations go by virtual key plus scan code, while text goes
 * as UTF-16 units. Notepad starts the system's Notepad and reads its Edit control from outside.
 * HotkeyHeld keeps a global hotkey registered by this process for as long as it lives.
 */
#include <string>

#include "driver/driver.h"

namespace quorvel::e2e {

namespace {
INPUT KeyInput(WORD vk, bool up) {
  INPUT in = {};
  in.type = INPUT_KEYBOARD;
  in.ki.wVk = vk;
  // The scan code is filled in as well, for receivers that read scan codes rather than virtual
  // keys.
  in.ki.wScan = static_cast<WORD>(MapVirtualKeyW(vk, MAPVK_VK_TO_VSC));
  in.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
  return in;
}

void Send(INPUT in) {
  if (SendInput(1, &in, sizeof(INPUT)) != 1) throw DriverError("SendInput refused a key");
  Sleep(15);
}

// Checks the condition one last time at the deadline, so a condition met just then still counts.
// The unsigned subtraction stays correct when GetTickCount wraps.
template <typename Condition>
bool WaitUntil(DWORD ms, Condition condition) {
  DWORD start = GetTickCount();
  while (!condition()) {
    if (GetTickCount() - start >= ms) return condition();
    Sleep(5);
  }
  return true;
}
}  // namespace

void KeyDown(WORD vk) { Send(KeyInput(vk, false)); }
void KeyUp(WORD vk) { Send(KeyInput(vk, true)); }

void PressCombination(const std::vector<WORD>& modifiers, WORD key) {
  for (WORD m : modifiers) KeyDown(m);
  KeyDown(key);
  KeyUp(key);
  // Modifiers are released in the reverse of the order they were pressed in.
  for (auto m = modifiers.rbegin(); m != modifiers.rend(); ++m) KeyUp(*m);
}

// Each char16_t becomes one Unicode key down and up. A character outside the basic plane therefore
// goes as its two surrogate units, one after the other.
void TypeText(const Text& text) {
  for (char16_t c : text) {
    INPUT in[2] = {};
    in[0].type = in[1].type = INPUT_KEYBOARD;
    in[0].ki.wScan = in[1].ki.wScan = c;
    in[0].ki.dwFlags = KEYEVENTF_UNICODE;
    in[1].ki.dwFlags = KEYEVENTF_UNICODE | KEYEVENTF_KEYUP;
    if (SendInput(2, in, sizeof(INPUT)) != 2) throw DriverError("SendInput refused a character");
    Sleep(10);
  }
}

void BringToFront(HWND window) {
  SetForegroundWindow(window);
  if (!WaitUntil(2000, [&] { return GetForegroundWindow() == window; })) {
    throw DriverError("the window did not come to the front");
  }
  // Under Wine the X server's focus follows a little later, and with it Wine re-reads the
  // keyboard and lets go of modifiers that only SendInput holds: keys sent in that moment lose
  // their Ctrl or Alt.
  Sleep(300);
}

Notepad::Notepad() {
  wchar_t windows[MAX_PATH] = L"";
  GetWindowsDirectoryW(windows, MAX_PATH);
  process_ = Process(std::wstring(windows) + L"\\notepad.exe", L"");
  window_ = WaitForTopWindow(L"Notepad", nullptr, process_.Id(), 10000);
  if (window_ == nullptr) throw DriverError("Notepad showed no window within 10 s");
  edit_ = FindWindowExW(window_, nullptr, L"Edit", nullptr);
  if (edit_ == nullptr) throw DriverError("Notepad's window has no Edit control");
}

Text Notepad::Content() const {
  // WM_GETTEXT is marshalled across processes; GetWindowText would give the caption only.
  LRESULT length = SendMessageW(edit_, WM_GETTEXTLENGTH, 0, 0);
  // One extra unit for the terminator WM_GETTEXT writes; the resize below drops it again.
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  SendMessageW(edit_, WM_GETTEXT, static_cast<WPARAM>(text.size()), reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<std::size_t>(length));
  return Text(text.begin(), text.end());
}

bool Notepad::WaitForContent(const Text& expected, DWORD ms) const {
  return WaitUntil(ms, [&] { return Content() == expected; });
}

// Gives the bottom-left corner of the caret in Notepad's GUI thread, in screen coordinates.
// Returns nullopt when that thread has no caret.
std::optional<POINT> Notepad::CaretBelow() const {
  GUITHREADINFO info = {};
  info.cbSize = sizeof(info);
  if (!GetGUIThreadInfo(GetWindowThreadProcessId(window_, nullptr), &info) ||
      info.hwndCaret == nullptr) {
    return std::nullopt;
  }
  POINT below = {info.rcCaret.left, info.rcCaret.bottom};
  ClientToScreen(info.hwndCaret, &below);
  return below;
}

HotkeyHeld::HotkeyHeld(UINT modifiers, UINT key) {
  // With no window given, the hotkey belongs to this thread. Registration fails if the combination
  // is already taken, and the error code is reported.
  if (!RegisterHotKey(nullptr, kId, modifiers, key)) {
    throw DriverError("this process cannot hold the hotkey (error " +
                      std::to_string(GetLastError()) + ")");
  }
}

HotkeyHeld::~HotkeyHeld() { UnregisterHotKey(nullptr, kId); }

}  // namespace quorvel::e2e
