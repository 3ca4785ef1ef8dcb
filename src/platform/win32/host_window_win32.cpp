#include <windows.h>

#include <stdexcept>

#include <string>

#include "platform/app.h"
#include "platform/host_window.h"
#include "platform/win32/handles.h"
#include "platform/win32/host_window_win32.h"
#include "platform/win32/twips_win32.h"

namespace quorvel {

namespace {
constexpr wchar_t kHostClass[] = L"QuorvelHost";
constexpr wchar_t kPicHookClass[] = L"QuorvelPicHook";
constexpr UINT_PTR kPollTimerId = 1;
constexpr UINT_PTR kRetryTimerId = 2;
// The icon for light grounds, which is also the exe's; and the one for a dark taskbar.
constexpr int kIconResource = 1;
constexpr int kDarkTaskbarIconResource = 2;
constexpr wchar_t kPersonalizeKey[] =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";

// The taskbar is light only when the user chose light system colours; Windows before 10 (1903)
// has no such value and a dark taskbar.
bool TaskbarIsLight() {
  DWORD value = 0;
  DWORD size = sizeof(value);
  return RegGetValueW(HKEY_CURRENT_USER, kPersonalizeKey, L"SystemUsesLightTheme",
                      RRF_RT_REG_DWORD, nullptr, &value, &size) == ERROR_SUCCESS &&
         value != 0;
}

HICON LoadIconOfSize(int resource, int size) {
  return static_cast<HICON>(LoadImageW(win32::Instance(), MAKEINTRESOURCEW(resource), IMAGE_ICON,
                                       size, size, LR_DEFAULTCOLOR));
}

HWND g_host = nullptr;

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
  uint32_t pollInterval = 0;
  bool listening = false;  // registered as a clipboard format listener; the poll timer stopped

  void StopListening() {
    if (listening) RemoveClipboardFormatListener(host.get());
    KillTimer(host.get(), kRetryTimerId);
    listening = false;
  }
  win32::OwnedIcon icon, largeIcon;
  // The shell copies an icon when it takes a record, but a record sent from a message loop
  // nested in the change may still name the old one: each pair is kept one change longer.
  win32::OwnedIcon oldIcon, oldLargeIcon;

  // The notification area's size at the system's DPI, which is the taskbar's: the process is
  // per-monitor aware, and the system metrics are those of the primary monitor.
  void LoadIcons() {
    const int resource = TaskbarIsLight() ? kIconResource : kDarkTaskbarIconResource;
    oldIcon = std::move(icon);
    oldLargeIcon = std::move(largeIcon);
    icon.reset(LoadIconOfSize(resource, GetSystemMetrics(SM_CXSMICON)));
    largeIcon.reset(LoadIconOfSize(resource, GetSystemMetrics(SM_CXICON)));
  }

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
        } else if (wp == kRetryTimerId) {
          // A Win32 timer repeats until killed; the retry is meant to run once.
          KillTimer(hwnd, kRetryTimerId);
          app::DispatchEvent([self] {
            if (self->events.retryTick) self->events.retryTick();
          });
        }
        return 0;
      case WM_CLIPBOARDUPDATE:
        // One may still be queued from before the listener was removed: the poll has it now.
        if (self->listening) {
          app::DispatchEvent([self] {
            if (self->events.clipboardUpdate) self->events.clipboardUpdate();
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
        // The session may end without a WM_ENDSESSION reaching us in time (a forced log-off
        // kills the process): what is kept is written now.
        app::DispatchEvent([self] {
          if (self->events.sessionEnding) self->events.sessionEnding();
        });
        return TRUE;
      case WM_ENDSESSION:
        if (wp) app::DispatchEvent([self] { self->QueryUnload(kUnloadAppWindows); });
        return 0;
      case WM_SETTINGCHANGE:
        // Windows names the change of light and dark colours so; the value is read anew.
        if (lp != 0 && lstrcmpW(reinterpret_cast<const wchar_t*>(lp), L"ImmersiveColorSet") == 0) {
          self->LoadIcons();
          app::DispatchEvent([self] {
            if (self->events.iconChanged) self->events.iconChanged();
          });
        }
        return DefWindowProcW(hwnd, msg, wp, lp);
      case WM_DESTROY:
        if (g_host == hwnd) g_host = nullptr;
        PostQuitMessage(0);
        return 0;
      default:
        if (msg == TaskbarCreatedMessage() && msg != 0) {
          // The shell also makes its notification area anew when the scaling changes: the
          // icon is loaded again at the size it now wants.
          self->LoadIcons();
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
        win32::TwipsPoint at = win32::MousePoint(lp);
        int16_t button = win32::ButtonsOf(wp);
        app::DispatchEvent([self, button, at] {
          if (self->events.picHookMouseMove) self->events.picHookMouseMove(button, 0, at.x, at.y);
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
  impl_->LoadIcons();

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
  impl_->pollInterval = timerIntervalMs;
  SetTimer(impl_->host.get(), kPollTimerId, timerIntervalMs, nullptr);
}

HostWindow::~HostWindow() {
  if (impl_->host) {
    impl_->StopListening();
    SetWindowLongPtrW(impl_->host.get(), GWLP_USERDATA, 0);
    SetWindowLongPtrW(impl_->picHook, GWLP_USERDATA, 0);
  }
}

WindowHandle HostWindow::PicHookHandle() const { return win32::FromHwnd(impl_->picHook); }

IconHandle HostWindow::IconHandle() const {
  return quorvel::IconHandle{static_cast<uint32_t>(reinterpret_cast<uintptr_t>(impl_->icon.get()))};
}

IconHandle HostWindow::BalloonIconHandle() const {
  return quorvel::IconHandle{
      static_cast<uint32_t>(reinterpret_cast<uintptr_t>(impl_->largeIcon.get()))};
}

void HostWindow::Unload() { impl_->QueryUnload(kUnloadFormCode); }

bool HostWindow::ListenToClipboard(bool on) {
  HWND host = impl_->host.get();
  if (host == nullptr || app::EventsStopped()) return false;
  if (on && !impl_->listening) {
    // Registered first, the timer stopped after: no change falls between the two.
    if (AddClipboardFormatListener(host)) {
      impl_->listening = true;
      KillTimer(host, kPollTimerId);
    }
  } else if (!on && impl_->listening) {
    SetTimer(host, kPollTimerId, impl_->pollInterval, nullptr);
    impl_->StopListening();
  }
  return impl_->listening;
}

void HostWindow::ArmRetryTimer(uint32_t ms) {
  if (impl_->host && !app::EventsStopped()) SetTimer(impl_->host.get(), kRetryTimerId, ms, nullptr);
}

void HostWindow::CancelRetryTimer() {
  if (impl_->host) KillTimer(impl_->host.get(), kRetryTimerId);
}

namespace win32 {
HWND HostWindowHandle() { return g_host; }
void StopPollTimer() {
  if (g_host == nullptr) return;
  KillTimer(g_host, kPollTimerId);
  if (HostWindow::Impl* self = ImplOf(g_host)) self->StopListening();
}
}  // namespace win32

}  // namespace quorvel
