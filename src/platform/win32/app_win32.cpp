#include <windows.h>

#include <string>

#include "platform/app.h"
#include "platform/win32/handles.h"
#include "platform/win32/host_window_win32.h"
#include "platform/win32/twips_win32.h"
#include "platform/win32/version_win32.h"

namespace quorvel {

namespace win32 {
HINSTANCE Instance() { return GetModuleHandleW(nullptr); }
}  // namespace win32

namespace app {
namespace {
const win32::FileVersion& OwnVersion() {
  static const win32::FileVersion version = win32::ModuleVersion(win32::Instance());
  return version;
}
}  // namespace

int32_t Major() { return OwnVersion().major; }
int32_t Minor() { return OwnVersion().minor; }
int32_t Revision() { return OwnVersion().revision; }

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

void EndProcess(uint32_t exitCode) { ExitProcess(exitCode); }

float TwipsPerPixelX() { return win32::TwipsPerPixelX(); }

namespace {
bool g_eventsStopped = false;
}  // namespace

void StopEvents() {
  g_eventsStopped = true;
  // A WM_TIMER that was already waiting still arrives; the flag keeps it from running a tick.
  win32::StopPollTimer();
}

bool EventsStopped() { return g_eventsStopped; }

namespace {
LRESULT CALLBACK RaiseErrorBox(int code, WPARAM wp, LPARAM lp) {
  if (code == HCBT_ACTIVATE) {
    HWND box = reinterpret_cast<HWND>(wp);
    wchar_t cls[16] = L"";
    GetClassNameW(box, cls, 16);
    if (std::wstring(cls) == L"#32770") {
      SetWindowPos(box, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
  }
  return CallNextHookEx(nullptr, code, wp, lp);
}
}  // namespace

void ReportUnhandledError(int number, const std::string& description) {
  std::u16string text = u"Run-time error '" + FromUtf8(std::to_string(number)) + u"':\n\n" +
                        FromUtf8(description);
  // The program has no window in front of which the box could stand: without these it may open
  // behind the window the user works in, and a restart is refused while it waits unseen. Wine's
  // box takes the foreground but not MB_TOPMOST, so the hook raises it as it becomes active.
  HHOOK hook = SetWindowsHookExW(WH_CBT, RaiseErrorBox, nullptr, GetCurrentThreadId());
  MessageBoxW(nullptr, win32::Wide(text), L"Quorvel",
              MB_OK | MB_ICONERROR | MB_SETFOREGROUND | MB_TOPMOST);
  if (hook != nullptr) UnhookWindowsHookEx(hook);
}
}  // namespace app

}  // namespace quorvel
