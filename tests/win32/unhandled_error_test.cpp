// An error that nothing handles, raised inside a tick of the real poll timer: the timer stops and
// the icon goes before the one error box shows, and nothing runs while the box is up. The process
// ends with the box, so the scenario runs in a process of its own, and a thread of it watches
// the box and reports what it saw on the standard error stream.
#include <windows.h>
#include <shellapi.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "platform/app.h"
#include "platform/errors.h"
#include "platform/host_window.h"
#include "platform/tray.h"
#include "platform/win32/handles.h"
#include "platform/win32/host_window_win32.h"
#include "shell/tray_icon.h"

namespace quorvel::testing {
namespace {

std::atomic<bool> g_fail{false};
std::atomic<long> g_ticks{0}, g_clicks{0}, g_timerMessages{0};
HWND g_host = nullptr;

LRESULT CALLBACK CountTimerMessages(int code, WPARAM wp, LPARAM lp) {
  const MSG* msg = reinterpret_cast<const MSG*>(lp);
  if (code == HC_ACTION && wp == PM_REMOVE && msg->message == WM_TIMER && msg->hwnd == g_host) {
    ++g_timerMessages;
  }
  return CallNextHookEx(nullptr, code, wp, lp);
}

// The shell modifies only an icon it holds.
bool IconShown() {
  NOTIFYICONDATAW record = {};
  std::memcpy(&record, &TrayData, sizeof(NotifyIconDataW));
  return ::Shell_NotifyIconW(NIM_MODIFY, &record) != FALSE;
}

struct BoxSearch {
  int count = 0;
  HWND first = nullptr;
  static BOOL CALLBACK Visit(HWND hwnd, LPARAM lp) {
    auto* s = reinterpret_cast<BoxSearch*>(lp);
    DWORD pid = 0;
    GetWindowThreadProcessId(hwnd, &pid);
    wchar_t cls[16] = L"";
    GetClassNameW(hwnd, cls, 16);
    if (pid == GetCurrentProcessId() && IsWindowVisible(hwnd) && std::wstring(cls) == L"#32770") {
      ++s->count;
      if (s->first == nullptr) s->first = hwnd;
    }
    return TRUE;
  }
};

BoxSearch ErrorBoxes() {
  BoxSearch search;
  EnumWindows(BoxSearch::Visit, reinterpret_cast<LPARAM>(&search));
  return search;
}

void Watch(HWND picHook) {
  const bool shownBefore = IconShown();
  g_fail = true;
  BoxSearch boxes;
  for (int i = 0; i < 500 && boxes.count == 0; ++i) {
    Sleep(10);
    boxes = ErrorBoxes();
  }
  if (boxes.count == 0) {
    std::fprintf(stderr, "no error box came\n");
    std::fflush(stderr);
    ExitProcess(3);
  }
  const bool shownUnder = IconShown();
  const bool topmost = (GetWindowLongW(boxes.first, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
  bool inFront = GetForegroundWindow() == boxes.first;
  for (int i = 0; i < 100 && !inFront; ++i) {
    Sleep(10);
    inFront = GetForegroundWindow() == boxes.first;
  }
  const long timers = g_timerMessages, ticks = g_ticks, clicks = g_clicks;
  // The user clicks the icon's place while the box is up.
  PostMessageW(picHook, WM_MOUSEMOVE, 0, MAKELPARAM(WM_LBUTTONUP, 0));
  Sleep(500);
  wchar_t said[128] = L"";
  GetWindowTextW(GetDlgItem(boxes.first, 0xFFFF), said, 128);
  std::wstring firstLine(said);
  firstLine = firstLine.substr(0, firstLine.find(L'\n'));
  std::fprintf(stderr,
               "before: icon %s; under the box: icon %s, timer messages %ld, ticks %ld, "
               "clicks %ld, boxes %d, %s, %s, saying %ls\n",
               shownBefore ? "shown" : "gone", shownUnder ? "shown" : "gone",
               g_timerMessages - timers, g_ticks - ticks, g_clicks - clicks, ErrorBoxes().count,
               topmost ? "topmost" : "not topmost", inFront ? "in front" : "behind",
               firstLine.c_str());
  std::fflush(stderr);
  PostMessageW(boxes.first, WM_COMMAND, IDOK, 0);
}

void RunUntilTheErrorEndsTheProcess() {
  HostWindowEvents events;
  events.timerTick = [] {
    ++g_ticks;
    if (g_fail) throw RuntimeError(kErrInvalidArgument);
  };
  events.picHookMouseMove = [](int16_t, int16_t, float, float) { ++g_clicks; };
  HostWindow window(std::move(events), 10);
  g_host = win32::HostWindowHandle();
  TrayData = {};
  TrayData.cbSize = sizeof(NotifyIconDataW);
  TrayData.hWnd = window.PicHookHandle();
  TrayData.uID = 1;
  TrayData.uFlags = kNifMessage | kNifIcon | kNifTip;
  TrayData.uCallbackMessage = kWmMouseMove;
  TrayData.hIcon = window.IconHandle();
  std::memcpy(TrayData.szTip, u"Quorvel", sizeof(u"Quorvel"));
  Shell_NotifyIconW(kNimAdd, &TrayData);
  app::SetUnhandledErrorCleanup(RemoveTrayIcon);
  SetWindowsHookExW(WH_GETMESSAGE, CountTimerMessages, nullptr, GetCurrentThreadId());
  std::thread(Watch, win32::ToHwnd(TrayData.hWnd)).detach();
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  std::fprintf(stderr, "the loop ended and the process did not\n");
  std::exit(2);
}

// The box stands in front of every window, and the process ends with a code that says it failed.
TEST(UnhandledErrorDeathTest, ATickThatFailsStopsTheTimerAndRemovesTheIconBeforeItsOneBox) {
  EXPECT_EXIT(RunUntilTheErrorEndsTheProcess(),
              ::testing::ExitedWithCode(static_cast<int>(app::kUnhandledErrorExitCode)),
              "before: icon shown; under the box: icon gone, timer messages 0, ticks 0, "
              "clicks 0, boxes 1, topmost, in front, saying Run-time error '5':");
}

}  // namespace
}  // namespace quorvel::testing
