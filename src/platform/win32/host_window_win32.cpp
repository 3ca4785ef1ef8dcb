#include <windows.h>
#include <shellapi.h>
#include <windowsx.h>

#include <stdexcept>

#include <cstring>
#include <string>
#include <vector>

#include "platform/app.h"
#include "platform/host_window.h"
#include "platform/menu.h"
#include "platform/tray.h"
#include "platform/win32/handles.h"
#include "platform/win32/host_window_win32.h"

namespace quorvel {

namespace win32 {
HINSTANCE Instance() { return GetModuleHandleW(nullptr); }
}  // namespace win32

namespace {
constexpr wchar_t kHostClass[] = L"QuorvelHost";
constexpr wchar_t kPicHookClass[] = L"QuorvelPicHook";
constexpr UINT_PTR kPollTimerId = 1;
constexpr int kIconResource = 1;

HWND g_host = nullptr;  // the pop-up menus' owner

UINT TaskbarCreatedMessage() {
  static const UINT message = RegisterWindowMessageW(L"TaskbarCreated");
  return message;
}

HostWindow::Impl* ImplOf(HWND hwnd) {
  return reinterpret_cast<HostWindow::Impl*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
}
}  // namespace

struct HostWindow::Impl {
  HostWindowEvents events;
  win32::OwnedWindow host;
  HWND picHook = nullptr;  // a child: destroyed with the host
  HICON icon = nullptr;    // shared resource icon: never destroyed

  void QueryUnload(int16_t mode) {
    int16_t cancel = 0;
    if (events.queryUnload) events.queryUnload(cancel, mode);
    if (cancel == 0) host.reset();
  }

  static LRESULT CALLBACK HostProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    Impl* self = ImplOf(hwnd);
    if (self == nullptr) return DefWindowProcW(hwnd, msg, wp, lp);
    switch (msg) {
      case WM_TIMER:
        if (wp == kPollTimerId) {
          app::DispatchEvent([self] {
            if (self->events.timerTick) self->events.timerTick();
          });
        }
        return 0;
      case WM_HOTKEY:
        app::DispatchEvent([self] {
          if (self->events.hotkey) self->events.hotkey();
        });
        return 0;
      case WM_CLOSE:
        app::DispatchEvent([self] { self->QueryUnload(kUnloadFormControlMenu); });
        return 0;
      case WM_QUERYENDSESSION:
        return TRUE;
      case WM_ENDSESSION:
        if (wp) app::DispatchEvent([self] { self->QueryUnload(kUnloadAppWindows); });
        return 0;
      case WM_DESTROY:
        if (g_host == hwnd) g_host = nullptr;
        PostQuitMessage(0);
        return 0;
      default:
        if (msg == TaskbarCreatedMessage() && msg != 0) {
          app::DispatchEvent([self] {
            if (self->events.trayRecreated) self->events.trayRecreated();
          });
          return 0;
        }
        return DefWindowProcW(hwnd, msg, wp, lp);
    }
  }

  static LRESULT CALLBACK PicHookProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    Impl* self = ImplOf(hwnd);
    if (self == nullptr) return DefWindowProcW(hwnd, msg, wp, lp);
    switch (msg) {
      case WM_MOUSEMOVE: {
        // The shell's tray callback arrives here as a mouse move whose x is the shell's mouse
        // message number; like any mouse move it is reported in twips.
        float twips = app::TwipsPerPixelX();
        float x = static_cast<float>(GET_X_LPARAM(lp)) * twips;
        float y = static_cast<float>(GET_Y_LPARAM(lp)) * twips;
        int16_t button = static_cast<int16_t>(((wp & MK_LBUTTON) ? 1 : 0) |
                                              ((wp & MK_RBUTTON) ? 2 : 0) |
                                              ((wp & MK_MBUTTON) ? 4 : 0));
        app::DispatchEvent([self, button, x, y] {
          if (self->events.picHookMouseMove) self->events.picHookMouseMove(button, 0, x, y);
        });
        return 0;
      }
      case WM_CLOSE:
        app::DispatchEvent([self] { self->QueryUnload(kUnloadFormControlMenu); });
        return 0;
      default:
        return DefWindowProcW(hwnd, msg, wp, lp);
    }
  }
};

HostWindow::HostWindow(HostWindowEvents events, uint32_t timerIntervalMs)
    : impl_(std::make_unique<Impl>()) {
  impl_->events = std::move(events);
  HINSTANCE instance = win32::Instance();
  impl_->icon = static_cast<HICON>(
      LoadImageW(instance, MAKEINTRESOURCEW(kIconResource), IMAGE_ICON, 16, 16, LR_DEFAULTCOLOR));

  WNDCLASSW host = {};
  host.lpfnWndProc = Impl::HostProc;
  host.hInstance = instance;
  host.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(kIconResource));
  host.lpszClassName = kHostClass;
  RegisterClassW(&host);
  WNDCLASSW pic = {};
  pic.lpfnWndProc = Impl::PicHookProc;
  pic.hInstance = instance;
  pic.lpszClassName = kPicHookClass;
  RegisterClassW(&pic);

  // A tool window is never shown in the taskbar; the window itself is never made visible.
  impl_->host.reset(CreateWindowExW(WS_EX_TOOLWINDOW, kHostClass, L"", WS_POPUP, 0, 0, 0, 0,
                                    nullptr, nullptr, instance, nullptr));
  if (!impl_->host) throw std::runtime_error("cannot create the host window");
  impl_->picHook = CreateWindowExW(0, kPicHookClass, L"", WS_CHILD, 0, 0, 25, 29,
                                   impl_->host.get(), nullptr, instance, nullptr);
  SetWindowLongPtrW(impl_->host.get(), GWLP_USERDATA, reinterpret_cast<LONG_PTR>(impl_.get()));
  SetWindowLongPtrW(impl_->picHook, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(impl_.get()));
  TaskbarCreatedMessage();
  g_host = impl_->host.get();
  SetTimer(impl_->host.get(), kPollTimerId, timerIntervalMs, nullptr);
}

HostWindow::~HostWindow() {
  if (impl_->host) {
    SetWindowLongPtrW(impl_->host.get(), GWLP_USERDATA, 0);
    SetWindowLongPtrW(impl_->picHook, GWLP_USERDATA, 0);
  }
}

uint32_t HostWindow::PicHookHandle() const {
  return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(impl_->picHook));
}

uint32_t HostWindow::IconHandle() const {
  return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(impl_->icon));
}

void HostWindow::Unload() { impl_->QueryUnload(kUnloadFormCode); }

// ---- tray
int32_t Shell_NotifyIconW(uint32_t message, const NotifyIconDataW* data) {
  // The record is the shell's first Unicode form, 152 bytes; cbSize tells the shell so.
  static_assert(sizeof(NotifyIconDataW) == NOTIFYICONDATAW_V1_SIZE);
  NOTIFYICONDATAW record = {};
  std::memcpy(&record, data, sizeof(NotifyIconDataW));
  return ::Shell_NotifyIconW(message, &record) ? 1 : 0;
}

// ---- menus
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
  POINT at = {};
  if (place) {
    at = POINT{place->x, place->y};
  } else {
    GetCursorPos(&at);
  }
  // A pop-up menu closes when the user clicks elsewhere only if its owner is the foreground
  // window; the WM_NULL posted after it lets that switch finish before the next menu, the
  // documented way for notification-area menus.
  SetForegroundWindow(g_host);
  UINT chosen = static_cast<UINT>(TrackPopupMenuEx(
      popup.get(), TPM_RETURNCMD | TPM_LEFTALIGN | TPM_TOPALIGN | TPM_LEFTBUTTON, at.x, at.y,
      g_host, nullptr));
  PostMessageW(g_host, WM_NULL, 0, 0);
  if (chosen >= 1 && chosen <= lines.size()) lines[chosen - 1].click();
}

namespace win32 {
HWND HostWindowHandle() { return g_host; }
}  // namespace win32

// ---- application
namespace app {
void Beep() { MessageBeep(MB_OK); }

bool PrevInstance() {
  // A named mutex in the session's namespace: the system drops it with the process, so a crashed
  // instance blocks nothing. The user's name keeps users of one session apart.
  static win32::OwnedHandle mutex;
  static const bool running = [] {
    wchar_t user[256] = L"";
    DWORD size = 256;
    GetUserNameW(user, &size);
    std::wstring name = std::wstring(L"Local\\Quorvel.SingleInstance.") + user;
    HANDLE handle = CreateMutexW(nullptr, FALSE, name.c_str());
    bool exists = handle != nullptr && GetLastError() == ERROR_ALREADY_EXISTS;
    mutex.reset(handle);
    return exists;
  }();
  return running;
}

void EndProcess() { ExitProcess(0); }

float TwipsPerPixelX() {
  HDC screen = GetDC(nullptr);
  int dpi = GetDeviceCaps(screen, LOGPIXELSX);
  ReleaseDC(nullptr, screen);
  return dpi > 0 ? 1440.0f / static_cast<float>(dpi) : 15.0f;
}

void ReportUnhandledError(int number, const std::string& description) {
  std::u16string text = u"Run-time error '" + FromUtf8(std::to_string(number)) + u"':\n\n" +
                        FromUtf8(description);
  MessageBoxW(nullptr, win32::Wide(text), L"Quorvel", MB_OK | MB_ICONERROR);
}
}  // namespace app

}  // namespace quorvel
