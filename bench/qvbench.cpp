// The whole program under Wine, measured from outside as another program sees it.
//
//   qvbench copy-many N CHARS [PAUSE_MS]   copy N distinct texts of CHARS characters
//   qvbench latency N                      copy N distinct texts, 20 to 40 ms apart, and time
//                                          each one until the program shows it in its tray tip
//
// The tip is watched through a window of the shell's tray class: the shell's notification call
// hands each icon record to the first such window it finds, which is ours once it exists.
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cwchar>
#include <string>
#include <thread>
#include <vector>

namespace {

double Now() {
  static LARGE_INTEGER frequency = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return f;
  }();
  LARGE_INTEGER t;
  QueryPerformanceCounter(&t);
  return static_cast<double>(t.QuadPart) / static_cast<double>(frequency.QuadPart);
}

bool Copy(const std::wstring& text) {
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
  auto* p = static_cast<wchar_t*>(GlobalLock(memory));
  std::wmemcpy(p, text.c_str(), text.size() + 1);
  GlobalUnlock(memory);
  for (int i = 0; i < 200; ++i) {
    if (OpenClipboard(nullptr)) {
      EmptyClipboard();
      SetClipboardData(CF_UNICODETEXT, memory);
      CloseClipboard();
      return true;
    }
    Sleep(1);
  }
  GlobalFree(memory);
  return false;
}

int CopyMany(int n, std::size_t chars, DWORD pause) {
  for (int i = 0; i < n; ++i) {
    std::wstring text(chars, L'x');
    std::wstring tag = L"qv-" + std::to_wstring(i) + L" ";
    text.replace(0, std::min(tag.size(), text.size()), tag.substr(0, std::min(tag.size(), text.size())));
    if (!Copy(text)) return 2;
    Sleep(pause);
  }
  return 0;
}

// The shell's record as Wine's notification call sends it: window, id, flags, message, tip.
struct NotifyData {
  LONG hWnd;
  UINT uID;
  UINT uFlags;
  UINT uCallbackMessage;
  WCHAR szTip[128];
};

std::vector<double> g_seenAt;  // by copy number
std::atomic<int> g_seen{0};

LRESULT CALLBACK SpyProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_COPYDATA) {
    double at = Now();
    const auto* cds = reinterpret_cast<const COPYDATASTRUCT*>(lp);
    if (cds->cbData >= sizeof(NotifyData)) {
      const auto* data = static_cast<const NotifyData*>(cds->lpData);
      int number = -1;
      if (std::swscanf(data->szTip, L"qv-lat %d", &number) == 1 && number >= 0 &&
          number < static_cast<int>(g_seenAt.size()) && g_seenAt[number] == 0) {
        g_seenAt[number] = at;
        ++g_seen;
      }
    }
    return TRUE;
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

int Latency(int n) {
  g_seenAt.assign(static_cast<std::size_t>(n), 0.0);
  WNDCLASSW wc = {};
  wc.lpfnWndProc = SpyProc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = L"Shell_TrayWnd";
  RegisterClassW(&wc);
  HWND spy = CreateWindowExW(0, wc.lpszClassName, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                             wc.hInstance, nullptr);
  if (spy == nullptr) return 1;

  std::vector<double> copiedAt(static_cast<std::size_t>(n), 0.0);
  std::thread copier([&] {
    unsigned seed = 12345;
    for (int i = 0; i < n; ++i) {
      seed = seed * 1103515245u + 12345u;
      Sleep(20 + (seed >> 16) % 21);  // any phase of the 10 ms poll
      std::wstring text = L"qv-lat " + std::to_wstring(i);
      if (!Copy(text)) continue;
      copiedAt[static_cast<std::size_t>(i)] = Now();
    }
    Sleep(500);
    PostMessageW(spy, WM_QUIT, 0, 0);
  });
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
  copier.join();

  std::vector<double> ms;
  for (int i = 0; i < n; ++i) {
    if (g_seenAt[i] > 0 && copiedAt[i] > 0) ms.push_back((g_seenAt[i] - copiedAt[i]) * 1000.0);
  }
  if (ms.empty()) {
    std::printf("latency: no copy was seen in the tip\n");
    return 1;
  }
  std::sort(ms.begin(), ms.end());
  auto at = [&](double q) { return ms[std::min(ms.size() - 1, static_cast<std::size_t>(q * ms.size()))]; };
  std::printf("copy-to-record: %zu of %d copies seen; median %.1f ms, p99 %.1f ms, max %.1f ms\n",
              ms.size(), n, at(0.5), at(0.99), ms.back());
  return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc >= 4 && std::wstring(argv[1]) == L"copy-many") {
    DWORD pause = argc >= 5 ? static_cast<DWORD>(std::wcstoul(argv[4], nullptr, 10)) : 30;
    return CopyMany(static_cast<int>(std::wcstol(argv[2], nullptr, 10)),
                    static_cast<std::size_t>(std::wcstoul(argv[3], nullptr, 10)), pause);
  }
  if (argc >= 3 && std::wstring(argv[1]) == L"latency") {
    return Latency(static_cast<int>(std::wcstol(argv[2], nullptr, 10)));
  }
  std::fprintf(stderr, "usage: qvbench copy-many N CHARS [PAUSE_MS] | latency N\n");
  return 1;
}
