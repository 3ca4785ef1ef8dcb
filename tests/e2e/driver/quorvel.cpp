#include "driver/driver.h"

#include <shellapi.h>

#include <cstring>

#include "spy/spy_state.h"

namespace quorvel::e2e {
namespace {

constexpr DWORD kStartMs = 10000;
constexpr DWORD kTickMs = 5000;
constexpr DWORD kSettleMs = 30000;
constexpr DWORD kMenuMs = 5000;
// Clear of the stand-alone tray window in the top left corner, with room below and right for a
// menu of 25 lines.
constexpr POINT kMenuPointer = {360, 120};

// GetProcAddress gives one function type for all; the real one is known by name.
template <typename Function>
Function Export(HMODULE module, const char* name) {
  return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

struct Spy {
  HMODULE module = nullptr;
  HOOKPROC sent = nullptr;
  HOOKPROC queue = nullptr;
  SpyState* state = nullptr;
};

// The spy module is loaded here too: its shared state is read through it, and hooking another
// thread needs the module's handle in this process.
const Spy& TheSpy() {
  static const Spy spy = [] {
    Spy s;
    s.module = LoadLibraryW((Here() + L"qvspy.dll").c_str());
    if (s.module == nullptr) throw DriverError("cannot load qvspy.dll beside the driver");
    s.sent = Export<HOOKPROC>(s.module, "QvSpyCallWndProc");
    s.queue = Export<HOOKPROC>(s.module, "QvSpyGetMessageProc");
    auto stateOf = Export<SpyState* (*)()>(s.module, "QvSpyState");
    if (s.sent == nullptr || s.queue == nullptr || stateOf == nullptr || stateOf() == nullptr) {
      throw DriverError("qvspy.dll lacks its hooks or its shared state");
    }
    s.state = stateOf();
    return s;
  }();
  return spy;
}

template <typename Condition>
bool WaitUntil(DWORD ms, Condition condition) {
  DWORD start = GetTickCount();
  while (!condition()) {
    if (GetTickCount() - start >= ms) return condition();
    Sleep(2);
  }
  return true;
}

Menu ReadSpyLines(const SpyState& state) {
  Menu menu;
  for (LONG i = 0; i < state.lineCount; ++i) {
    const SpyLine& spied = state.lines[i];
    MenuLine line;
    line.text = Text(reinterpret_cast<const char16_t*>(spied.text));
    line.checked = (spied.state & MFS_CHECKED) != 0;
    line.disabled = (spied.state & MFS_DISABLED) != 0;
    line.separator = (spied.type & MFT_SEPARATOR) != 0;
    line.pictureWidth = spied.bitmapWidth;
    line.pictureHeight = spied.bitmapHeight;
    line.rect = spied.rect;
    menu.lines.push_back(line);
  }
  return menu;
}

}  // namespace

std::vector<std::string> Menu::Shown() const {
  std::vector<std::string> shown;
  for (const MenuLine& line : lines) {
    if (line.separator) {
      shown.push_back("----");
      continue;
    }
    const char* mark = line.disabled ? (line.checked ? "(x) " : "( ) ")
                                     : (line.checked ? "[x] " : "[ ] ");
    shown.push_back(mark + Utf8(line.text));
  }
  return shown;
}

Quorvel::Quorvel() : Quorvel(Here() + L"quorvel.exe") {}

namespace {
bool SavePowerStored() {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\Quorvel\\Settings", 0, KEY_QUERY_VALUE,
                    &key) != ERROR_SUCCESS) {
    return false;
  }
  wchar_t value[16] = {};
  DWORD size = sizeof(value) - sizeof(wchar_t);
  DWORD type = 0;
  LONG code = RegQueryValueExW(key, L"Save Power", nullptr, &type, reinterpret_cast<BYTE*>(value),
                               &size);
  RegCloseKey(key);
  return code == ERROR_SUCCESS && type == REG_SZ && std::wstring(value) == L"Yes";
}
}  // namespace

Quorvel::Quorvel(const std::wstring& exe) : listener_(SavePowerStored()) {
  const Spy& spy = TheSpy();
  std::memset(spy.state, 0, sizeof(SpyState));
  process_ = Process(exe, L"");

  HWND host = nullptr;
  WaitUntil(kStartMs, [&] {
    if (!process_.Running()) return true;
    host = WindowOfClass(process_.Id(), L"QuorvelHost");
    // The host window comes first, its child right after it.
    if (host != nullptr) picHook_ = FindWindowExW(host, nullptr, L"QuorvelPicHook", nullptr);
    return picHook_ != nullptr;
  });
  if (host == nullptr) {
    throw DriverError(process_.Running()
                          ? "quorvel.exe made no QuorvelHost window within 10 s"
                          : "quorvel.exe ended with code " + std::to_string(process_.ExitCode()) +
                                " before it made its host window");
  }
  host_ = host;
  if (picHook_ == nullptr) throw DriverError("the host window has no QuorvelPicHook child");

  DWORD thread = GetWindowThreadProcessId(host_, nullptr);
  sentHook_ = SetWindowsHookExW(WH_CALLWNDPROC, spy.sent, spy.module, thread);
  queueHook_ = SetWindowsHookExW(WH_GETMESSAGE, spy.queue, spy.module, thread);
  if (sentHook_ == nullptr || queueHook_ == nullptr) {
    throw DriverError("cannot hook the spy into Quorvel's GUI thread (error " +
                      std::to_string(GetLastError()) + ")");
  }
  // Ticks come only after start-up has returned to the message loop.
  Ticks(2);
}

Quorvel::~Quorvel() {
  if (sentHook_ != nullptr) UnhookWindowsHookEx(sentHook_);
  if (queueHook_ != nullptr) UnhookWindowsHookEx(queueHook_);
  // Asked to end, the program removes its icon; killed, it would leave it in the tray. The
  // process object kills a program that does not listen.
  if (Running() && PostMessageW(host_, WM_CLOSE, 0, 0)) process_.WaitForExit(3000);
}

void Quorvel::Settle() {
  SpyState& state = *TheSpy().state;
  static const UINT sync = RegisterWindowMessageW(kSpySyncMessage);
  // Twice, 40 ms apart: the first shows that the queue has run; a retry armed by it is due
  // within 10 ms and runs before the second.
  for (int round = 0; round < 2; ++round) {
    if (round > 0) Sleep(40);
    LONG target = state.syncs + 1;
    if (!PostMessageW(host_, sync, 0, 0)) {
      if (!Running()) return;
      throw DriverError("cannot post the spy's sync message to Quorvel's host window");
    }
    // A storm of copies can leave thousands of notices queued; each past the first finds the
    // clipboard unchanged and returns at once, but on a loaded machine they take seconds.
    if (!WaitUntil(kSettleMs, [&] { return state.syncs >= target || !Running(); })) {
      throw DriverError("Quorvel did not run its queue within 30 s (a blocked GUI thread?)");
    }
  }
}

long Quorvel::ClipboardUpdates() const { return TheSpy().state->clipboardUpdates; }

void Quorvel::Ticks(int n) {
  if (listener_) return Settle();
  SpyState& state = *TheSpy().state;
  LONG target = state.ticks + n;
  if (!WaitUntil(kTickMs, [&] { return state.ticks >= target || !Running(); }) ||
      state.ticks < target) {
    throw DriverError(Running() ? "Quorvel's poll timer stopped ticking (a blocked GUI thread?)"
                                : "Quorvel ended (exit code " + std::to_string(ExitCode()) +
                                      ") while the test waited for its poll timer");
  }
}

void Quorvel::SendTrayMessage(UINT mouseMessage) {
  // The shell's callback: the registered message (WM_MOUSEMOVE) with the mouse message number in
  // the low word of lParam.
  if (!PostMessageW(picHook_, WM_MOUSEMOVE, 0, MAKELPARAM(mouseMessage, 0))) {
    throw DriverError("cannot post the tray callback to QuorvelPicHook");
  }
}

Menu Quorvel::OpenMenu(UINT mouseMessage, const char* which) {
  ParkPointer(kMenuPointer);
  return MenuAfter([&] { SendTrayMessage(mouseMessage); },
                   (std::string("the tray icon's ") + which + " click").c_str());
}

Menu Quorvel::MenuAfter(const std::function<void()>& action, const char* what) {
  SpyState& state = *TheSpy().state;
  LONG opened = state.menusOpened;
  LONG idle = state.menusIdle;
  action();
  if (!WaitUntil(kMenuMs, [&] { return state.menusOpened > opened; })) {
    throw DriverError(std::string("no menu opened after ") + what +
                      (Running() ? DescribeShownWindow() : "; quorvel.exe has ended"));
  }
  // Another menu that was open already may wait for input again meanwhile: it must be this one.
  const LONG mine = state.menusOpened;
  if (!WaitUntil(kMenuMs, [&] { return state.menusIdle > idle && state.idleMenu >= mine; })) {
    throw DriverError(std::string("the menu after ") + what + " opened but never waited for input");
  }
  // Read once it waits for input: only then do its items know where they stand.
  Menu menu = ReadSpyLines(state);
  if (state.highlightedLine >= 0 && state.highlightedLine < state.lineCount) {
    menu.highlighted = static_cast<std::size_t>(state.highlightedLine);
  }
  return menu;
}

Menu Quorvel::LeftClickIcon() { return OpenMenu(WM_LBUTTONUP, "left"); }

Menu Quorvel::RightClickIcon() { return OpenMenu(WM_RBUTTONUP, "right"); }

long Quorvel::TickCount() const { return TheSpy().state->ticks; }

long Quorvel::MenusOpened() const { return TheSpy().state->menusOpened; }

bool Quorvel::MenuOpen() const {
  const SpyState& state = *TheSpy().state;
  return state.menusOpened > state.menusClosed;
}

void Quorvel::WaitForMenuClosed(long closedBefore) {
  SpyState& state = *TheSpy().state;
  if (!WaitUntil(kMenuMs, [&] { return state.menusClosed > closedBefore || !Running(); })) {
    throw DriverError("the menu did not close after the keys");
  }
}

void Quorvel::Choose(const Menu& menu, std::size_t index) {
  if (index >= menu.lines.size() || menu.lines[index].separator) {
    throw DriverError("line " + std::to_string(index) + " of the menu cannot be chosen");
  }
  // Down goes from the highlighted line to the next, from the last to the first, and from none
  // to the first; it passes over separator lines.
  std::vector<WORD> keys;
  const std::size_t count = menu.lines.size();
  if (!menu.highlighted) {
    for (std::size_t i = 0; i <= index; ++i) {
      if (!menu.lines[i].separator) keys.push_back(VK_DOWN);
    }
  } else {
    for (std::size_t i = *menu.highlighted; i != index;) {
      i = (i + 1) % count;
      if (!menu.lines[i].separator) keys.push_back(VK_DOWN);
    }
  }
  keys.push_back(VK_RETURN);
  LONG closed = TheSpy().state->menusClosed;
  PressKeys(keys);
  WaitForMenuClosed(closed);
  AfterCommand();
}

void Quorvel::AfterCommand() {
  // The command runs after the menu has closed, and the next tick only after the command. A
  // command may end the program instead.
  if (listener_) return Settle();
  SpyState& state = *TheSpy().state;
  LONG target = state.ticks + 2;
  if (!WaitUntil(kTickMs, [&] { return state.ticks >= target || !Running(); })) {
    throw DriverError("Quorvel neither ticked nor ended after the chosen command");
  }
}

void Quorvel::ChooseByAccessKey(char letter) {
  LONG closed = TheSpy().state->menusClosed;
  PressKeys({static_cast<WORD>(letter >= 'a' && letter <= 'z' ? letter - 'a' + 'A' : letter)});
  WaitForMenuClosed(closed);
  AfterCommand();
}

void Quorvel::Dismiss() {
  LONG closed = TheSpy().state->menusClosed;
  PressKeys({VK_ESCAPE});
  WaitForMenuClosed(closed);
}

HWND Quorvel::ShownWindow() const { return WaitForTopWindow(nullptr, nullptr, Id(), 0); }

std::string Quorvel::DescribeShownWindow() const {
  HWND window = ShownWindow();
  if (window == nullptr) return "";
  wchar_t caption[256] = L"";
  GetWindowTextW(window, caption, 256);
  std::wstring said = L"; Quorvel shows a window \"" + std::wstring(caption) + L"\":";
  for (const ChildControl& child : ChildControls(window)) {
    if (!child.text.empty()) said += L" [" + child.text + L"]";
  }
  return Utf8(said);
}

bool Quorvel::IconShown() const {
  // A change of nothing: the shell answers whether it has an icon for this window and id.
  NOTIFYICONDATAW probe = {};
  probe.cbSize = NOTIFYICONDATAW_V1_SIZE;
  probe.hWnd = picHook_;
  probe.uID = 1;
  probe.uFlags = 0;
  return Shell_NotifyIconW(NIM_MODIFY, &probe) != FALSE;
}

void Quorvel::PostClose() {
  if (!PostMessageW(host_, WM_CLOSE, 0, 0)) throw DriverError("cannot post WM_CLOSE to QuorvelHost");
}

}  // namespace quorvel::e2e
