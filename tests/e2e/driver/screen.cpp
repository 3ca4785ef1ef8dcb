// The person at the screen: pointer, keys, the windows they look at, and pictures of them.
#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "driver/driver.h"

#include <shellapi.h>

namespace quorvel::e2e {

// SetCursorPos can return before the pointer has moved. So the position is polled 50 times at 10
// ms, about half a second, and a DriverError is thrown if it never arrives.
void ParkPointer(POINT at) {
  SetCursorPos(at.x, at.y);
  // The server applies the move before anything that follows it reads the pointer.
  POINT now = {};
  for (int i = 0; i < 50; ++i) {
    GetCursorPos(&now);
    if (now.x == at.x && now.y == at.y) return;
    Sleep(10);
  }
  throw DriverError("the pointer did not move to " + std::to_string(at.x) + "," +
                    std::to_string(at.y));
}

// Each key is sent as a down and an up event in one SendInput call. The count SendInput returns
// must equal the two events given; otherwise the call throws.
void PressKeys(const std::vector<WORD>& virtualKeys) {
  for (WORD vk : virtualKeys) {
    INPUT press[2] = {};
    press[0].type = press[1].type = INPUT_KEYBOARD;
    press[0].ki.wVk = press[1].ki.wVk = vk;
    // The scan code from MapVirtualKeyW travels with the virtual key, for readers that look at
    // scan codes rather than virtual keys.
    press[0].ki.wScan = press[1].ki.wScan = static_cast<WORD>(MapVirtualKeyW(vk, MAPVK_VK_TO_VSC));
    press[1].ki.dwFlags = KEYEVENTF_KEYUP;
    if (SendInput(2, press, sizeof(INPUT)) != 2) throw DriverError("SendInput refused a key");
    // A person's keys come one after another; the menu handles each before the next.
    Sleep(15);
  }
}

// The pointer is parked first, so the button events land where the pointer was verified to be.
// Down and up are sent separately with 30 ms between them.
void ClickAt(POINT at) {
  ParkPointer(at);
  INPUT click[2] = {};
  click[0].type = click[1].type = INPUT_MOUSE;
  click[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
  click[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
  if (SendInput(1, &click[0], sizeof(INPUT)) != 1) throw DriverError("SendInput refused a click");
  Sleep(30);
  if (SendInput(1, &click[1], sizeof(INPUT)) != 1) throw DriverError("SendInput refused a click");
}

void RightClickAt(POINT at) {
  ParkPointer(at);
  INPUT click[2] = {};
  click[0].type = click[1].type = INPUT_MOUSE;
  click[0].mi.dwFlags = MOUSEEVENTF_RIGHTDOWN;
  click[1].mi.dwFlags = MOUSEEVENTF_RIGHTUP;
  if (SendInput(1, &click[0], sizeof(INPUT)) != 1) throw DriverError("SendInput refused a click");
  Sleep(30);
  if (SendInput(1, &click[1], sizeof(INPUT)) != 1) throw DriverError("SendInput refused a click");
}

bool IsChecked(HWND checkBox) {
  return SendMessageW(checkBox, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

// Returns true once the window is destroyed or hidden. Returns false after `ms` milliseconds.
// Unsigned subtraction of GetTickCount values stays correct across the counter's wraparound.
bool WaitUntilClosed(HWND window, DWORD ms) {
  DWORD start = GetTickCount();
  while (IsWindow(window) && IsWindowVisible(window)) {
    if (GetTickCount() - start >= ms) return false;
    Sleep(10);
  }
  return true;
}

// Integer division truncates. For example, {10, 20, 31, 41} gives (20, 30).
POINT CentreOf(const RECT& rect) {
  return {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
}

namespace {

// Carries the filters and results through EnumWindows's LPARAM. A null className or caption
// matches any window.
struct TopWindowSearch {
  const wchar_t* className;
  const wchar_t* caption;
  DWORD processId;
  std::vector<HWND> found;
};

// Keeps only visible top-level windows of the given process whose class and caption match exactly.
// It always returns TRUE, so every window is checked and all matches are collected.
BOOL CALLBACK MatchTopWindow(HWND hwnd, LPARAM lp) {
  auto* search = reinterpret_cast<TopWindowSearch*>(lp);
  DWORD pid = 0;
  GetWindowThreadProcessId(hwnd, &pid);
  if (pid != search->processId || !IsWindowVisible(hwnd)) return TRUE;
  wchar_t text[256] = L"";
  GetClassNameW(hwnd, text, 256);
  if (search->className != nullptr && std::wstring(text) != search->className) return TRUE;
  GetWindowTextW(hwnd, text, 256);
  if (search->caption != nullptr && std::wstring(text) != search->caption) return TRUE;
  search->found.push_back(hwnd);
  return TRUE;
}

struct ClassSearch {
  DWORD processId;
  const wchar_t* className;
  HWND found;
};

// Returns FALSE once a match is stored, which stops EnumWindows at the first window of that class
// in the process, visible or not.
BOOL CALLBACK MatchClass(HWND hwnd, LPARAM lp) {
  auto* search = reinterpret_cast<ClassSearch*>(lp);
  DWORD pid = 0;
  GetWindowThreadProcessId(hwnd, &pid);
  wchar_t name[256] = L"";
  GetClassNameW(hwnd, name, 256);
  if (pid == search->processId && std::wstring(name) == search->className) search->found = hwnd;
  return search->found == nullptr;
}

// EnumChildWindows also reaches grandchildren, so nested controls are collected too.
BOOL CALLBACK CollectChild(HWND hwnd, LPARAM lp) {
  auto* children = reinterpret_cast<std::vector<ChildControl>*>(lp);
  // text starts empty and is set only if WM_GETTEXT succeeds. A hung control or a timeout after 2
  // s therefore leaves it empty.
  ChildControl child = {hwnd, L"", L"", {}};
  wchar_t text[1024] = L"";
  GetClassNameW(hwnd, text, 1024);
  child.className = text;
  // GetWindowText gives another process's control only the text it was created with; an edit
  // box's typed or loaded text needs WM_GETTEXT, which the system carries across processes.
  DWORD_PTR length = 0;
  if (SendMessageTimeoutW(hwnd, WM_GETTEXT, 1024, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG,
                          2000, &length) != 0) {
    // The message's result is the number of characters copied, so the text is taken by that length
    // rather than by a terminator.
    child.text.assign(text, length);
  }
  GetWindowRect(hwnd, &child.rect);
  children->push_back(child);
  return TRUE;
}

}  // namespace

std::vector<HWND> TopWindows(const wchar_t* className, const wchar_t* caption, DWORD processId) {
  TopWindowSearch search = {className, caption, processId, {}};
  EnumWindows(MatchTopWindow, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// The do-while searches at least once, even when `ms` is 0. When several windows match, the first
// in EnumWindows order is returned.
HWND WaitForTopWindow(const wchar_t* className, const wchar_t* caption, DWORD processId, DWORD ms) {
  DWORD start = GetTickCount();
  do {
    std::vector<HWND> found = TopWindows(className, caption, processId);
    if (!found.empty()) return found.front();
    Sleep(20);
  } while (GetTickCount() - start < ms);
  return nullptr;
}

HWND WindowOfClass(DWORD processId, const wchar_t* className) {
  ClassSearch search = {processId, className, nullptr};
  EnumWindows(MatchClass, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

bool HasWindowOfClass(DWORD processId, const wchar_t* className) {
  return WindowOfClass(processId, className) != nullptr;
}

// The hidden STATIC window exists only to own the icon. Shell_NotifyIconW identifies the icon by
// that window together with uID 1, so the destructor repeats both to remove it.
OwnTrayIcon::OwnTrayIcon() {
  window_ = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
  NOTIFYICONDATAW icon = {};
  // The first-version size limits the record to its oldest fields, where szTip holds 64
  // characters; lstrcpynW cuts the tip to fit, terminator included.
  icon.cbSize = NOTIFYICONDATAW_V1_SIZE;
  icon.hWnd = window_;
  icon.uID = 1;
  icon.uFlags = NIF_ICON | NIF_TIP;
  icon.hIcon = LoadIconW(nullptr, MAKEINTRESOURCEW(32512));  // IDI_APPLICATION
  lstrcpynW(icon.szTip, L"Quorvel's test driver", 64);
  Shell_NotifyIconW(NIM_ADD, &icon);
}

OwnTrayIcon::~OwnTrayIcon() {
  NOTIFYICONDATAW icon = {};
  icon.cbSize = NOTIFYICONDATAW_V1_SIZE;
  icon.hWnd = window_;
  icon.uID = 1;
  Shell_NotifyIconW(NIM_DELETE, &icon);
  DestroyWindow(window_);
}

std::vector<ChildControl> ChildControls(HWND window) {
  std::vector<ChildControl> children;
  EnumChildWindows(window, CollectChild, reinterpret_cast<LPARAM>(&children));
  return children;
}

// Class and text must match exactly; a button's text keeps its "&" access marks. The first match
// in enumeration order wins.
std::optional<ChildControl> FindControl(HWND window, const std::wstring& className,
                                        const std::wstring& text) {
  for (const ChildControl& child : ChildControls(window)) {
    if (child.className == className && child.text == text) return child;
  }
  return std::nullopt;
}

// FindWindowExW with the previous result steps through every top-level window of that class. The
// rectangles of the visible ones are unioned, so an open submenu widens the result. Returns
// nullopt when no menu is visible.
std::optional<RECT> OpenMenuRect() {
  // "#32768" is the pop-up menu's window class.
  std::optional<RECT> all;
  HWND menu = nullptr;
  while ((menu = FindWindowExW(nullptr, menu, L"#32768", nullptr)) != nullptr) {
    if (!IsWindowVisible(menu)) continue;
    RECT rect;
    GetWindowRect(menu, &rect);
    if (all) {
      UnionRect(&*all, &*all, &rect);
    } else {
      all = rect;
    }
  }
  return all;
}

// ---- PNG: uncompressed deflate blocks keep the encoder a page long; the pictures are small.
namespace {

// The table of the reflected CRC-32 polynomial is built on the first call. A chunk's checksum
// covers its type and data but not its length.
uint32_t Crc32(const uint8_t* data, std::size_t size, uint32_t crc = 0) {
  static uint32_t table[256];
  static bool ready = false;
  if (!ready) {
    for (uint32_t n = 0; n < 256; ++n) {
      uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      table[n] = c;
    }
    ready = true;
  }
  crc = ~crc;
  for (std::size_t i = 0; i < size; ++i) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
  return ~crc;
}

void PutBigEndian(std::string& out, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>(value >> shift));
}

void PutChunk(std::string& out, const char* type, const std::string& data) {
  PutBigEndian(out, static_cast<uint32_t>(data.size()));
  std::string body = std::string(type, 4) + data;
  out += body;
  PutBigEndian(out, Crc32(reinterpret_cast<const uint8_t*>(body.data()), body.size()));
}

// Each row of rgbRows starts with its filter byte. The zlib stream stores the rows in uncompressed
// deflate blocks of at most 65535 bytes. It ends with the Adler-32 of the raw bytes, accumulated
// in a and b.
std::string Png(int width, int height, const std::string& rgbRows /* filter byte + RGB */) {
  std::string zlib = "\x78\x01";
  uint32_t a = 1, b = 0;
  for (unsigned char c : rgbRows) {
    a = (a + c) % 65521;
    b = (b + a) % 65521;
  }
  // `at == 0` makes empty input still emit one final, empty block. For example, 70000 bytes give a
  // block of 65535 bytes and then a last block of 4465.
  for (std::size_t at = 0; at < rgbRows.size() || at == 0; at += 65535) {
    std::size_t n = std::min<std::size_t>(65535, rgbRows.size() - at);
    bool last = at + n >= rgbRows.size();
    zlib.push_back(last ? 1 : 0);
    zlib.push_back(static_cast<char>(n & 0xFF));
    zlib.push_back(static_cast<char>(n >> 8));
    // A stored block's header gives its length and then the length's ones' complement, both in
    // little-endian order.
    zlib.push_back(static_cast<char>(~n & 0xFF));
    zlib.push_back(static_cast<char>((~n >> 8) & 0xFF));
    zlib.append(rgbRows, at, n);
    if (last) break;
  }
  // The Adler-32 value is big-endian, b in the high 16 bits, unlike the little-endian block
  // lengths.
  PutBigEndian(zlib, (b << 16) | a);

  std::string header;
  PutBigEndian(header, static_cast<uint32_t>(width));
  PutBigEndian(header, static_cast<uint32_t>(height));
  header += std::string("\x08\x02\x00\x00\x00", 5);  // 8-bit RGB, no interlace
  std::string png = "\x89PNG\r\n\x1a\n";
  PutChunk(png, "IHDR", header);
  PutChunk(png, "IDAT", zlib);
  PutChunk(png, "IEND", "");
  return png;
}

}  // namespace

std::wstring ArtifactPath(const std::wstring& name) {
  std::wstring dir = Here() + L"e2e-artifacts\\";
  CreateDirectoryW(dir.c_str(), nullptr);
  return dir + name + L".png";
}

void SaveScreenshot(const std::wstring& path, const std::optional<RECT>& region) {
  // Only the primary screen, from (0, 0), is captured. IntersectRect leaves an empty rectangle
  // when the region lies wholly outside it, and that is reported through the width and height
  // check.
  RECT screen = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  RECT area = screen;
  if (region) IntersectRect(&area, &*region, &screen);
  int width = area.right - area.left;
  int height = area.bottom - area.top;
  if (width <= 0 || height <= 0) throw DriverError("nothing of that region is on the screen");

  HDC screenDc = GetDC(nullptr);
  HDC memoryDc = CreateCompatibleDC(screenDc);
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;  // top-down rows
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(screenDc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(memoryDc, bitmap);
  BitBlt(memoryDc, 0, 0, width, height, screenDc, area.left, area.top, SRCCOPY);
  // GdiFlush makes BitBlt finish before the section's bits are read directly.
  GdiFlush();

  std::string rows;
  // Each row is one filter byte plus 3 bytes a pixel. For example, 100 by 50 pixels reserve 50 *
  // 301 = 15050 bytes.
  rows.reserve(static_cast<std::size_t>(height) * (width * 3 + 1));
  const auto* pixels = static_cast<const uint8_t*>(bits);
  for (int y = 0; y < height; ++y) {
    // Filter type 0 stores the row as is. The 32-bit DIB's bytes are in blue, green, red, unused
    // order, so they are reordered to RGB.
    rows.push_back('\0');
    for (int x = 0; x < width; ++x) {
      const uint8_t* bgrx = pixels + (static_cast<std::size_t>(y) * width + x) * 4;
      rows.push_back(static_cast<char>(bgrx[2]));
      rows.push_back(static_cast<char>(bgrx[1]));
      rows.push_back(static_cast<char>(bgrx[0]));
    }
  }
  SelectObject(memoryDc, old);
  DeleteObject(bitmap);
  DeleteDC(memoryDc);
  ReleaseDC(nullptr, screenDc);

  std::string png = Png(width, height, rows);
  FILE* file = _wfopen(path.c_str(), L"wb");
  if (file == nullptr) throw DriverError("cannot write " + Utf8(path));
  std::fwrite(png.data(), 1, png.size(), file);
  std::fclose(file);
}

}  // namespace quorvel::e2e

namespace quorvel::e2e {

namespace {
// The record as Wine's notification call sends it in WM_COPYDATA, the icon's bitmap after it.
struct NotifyData {
  // The handle is 32 bits wide in the record. It is widened through LONG_PTR when it is read.
  LONG hWnd;
  UINT uID;
  UINT uFlags;
  UINT uCallbackMessage;
  WCHAR szTip[128];
  DWORD dwState;
  DWORD dwStateMask;
  WCHAR szInfo[256];
  UINT uTimeout;
  WCHAR szInfoTitle[64];
  DWORD dwInfoFlags;
  GUID guidItem;
  UINT iconWidth;
  UINT iconHeight;
  UINT iconPlanes;
  UINT iconBitsPerPixel;
};

std::wstring FieldText(const WCHAR* field, std::size_t size) {
  return std::wstring(field, wcsnlen(field, size));
}
}  // namespace

// GWLP_USERDATA holds no TraySpy until the constructor's thread sets it. Messages that come
// earlier get DefWindowProc, or fail the self check for WM_COPYDATA.
LRESULT CALLBACK TraySpy::Proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  auto* self = reinterpret_cast<TraySpy*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (msg == WM_COPYDATA && self != nullptr) {
    const auto* copied = reinterpret_cast<const COPYDATASTRUCT*>(lp);
    if (copied->cbData >= sizeof(NotifyData)) {
      const auto* data = static_cast<const NotifyData*>(copied->lpData);
      TrayRecord record;
      // dwData carries the notification command, such as NIM_ADD, that the record came with.
      record.message = static_cast<DWORD>(copied->dwData);
      record.window = reinterpret_cast<HWND>(static_cast<LONG_PTR>(data->hWnd));
      record.id = data->uID;
      record.flags = data->uFlags;
      record.tip = FieldText(data->szTip, 128);
      record.seconds = Seconds();
      record.infoTitle = FieldText(data->szInfoTitle, 64);
      record.info = FieldText(data->szInfo, 256);
      record.infoFlags = data->dwInfoFlags;
      record.iconWidth = data->iconWidth;
      record.iconHeight = data->iconHeight;
      record.iconBitsPerPixel = data->iconBitsPerPixel;
      record.iconBrightness = 0;
      // The mask's bits come first, each row a whole number of 16-bit words; then the colours.
      const std::size_t maskBytes = (data->iconWidth * data->iconHeight + 15) / 16 * 2;
      const std::size_t pixels = std::size_t{data->iconWidth} * data->iconHeight;
      // Brightness is measured only for 32-bit icons whose colour bytes all lie within the copied
      // data. For any other record it stays 0.
      if (data->iconBitsPerPixel == 32 &&
          copied->cbData >= sizeof(NotifyData) + maskBytes + 4 * pixels) {
        const auto* bgra = reinterpret_cast<const BYTE*>(data + 1) + maskBytes;
        double sum = 0, weight = 0;
        for (std::size_t i = 0; i < pixels; ++i, bgra += 4) {
          const double alpha = bgra[3] / 255.0;
          // The luma of each BGRA pixel is weighted by its alpha, so transparent pixels count for
          // nothing. An opaque white icon gives 255. A fully transparent one gives 0.
          sum += alpha * (0.114 * bgra[0] + 0.587 * bgra[1] + 0.299 * bgra[2]);
          weight += alpha;
        }
        record.iconBrightness = weight > 0 ? sum / weight : 0;
      }
      std::lock_guard<std::mutex> lock(self->mutex_);
      self->records_.push_back(std::move(record));
    }
    // The answer is given even for records too short to be stored. kHasTheIconAlready refuses only
    // NIM_ADD.
    switch (self->answer_) {
      case TrayAnswer::kRefuseEvery: return FALSE;
      case TrayAnswer::kHasTheIconAlready: return copied->dwData == NIM_ADD ? FALSE : TRUE;
      case TrayAnswer::kTakeEvery: break;
    }
    // What the shell answers for a record it took.
    return TRUE;
  }
  if (msg == WM_CLOSE) {
    DestroyWindow(hwnd);
    return 0;
  }
  // PostQuitMessage makes GetMessageW return 0, which ends the spy's thread so the destructor's
  // join can finish.
  if (msg == WM_DESTROY) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

TraySpy::TraySpy(TrayAnswer answer) : answer_(answer) {
  // A function-local static, so the class is registered once per process, and every later TraySpy
  // reuses that registration.
  static const ATOM registered = [] {
    WNDCLASSW wc = {};
    wc.lpfnWndProc = Proc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"Shell_TrayWnd";
    return RegisterClassW(&wc);
  }();
  if (registered == 0) throw DriverError("cannot register the Shell_TrayWnd class");
  // A manual-reset event that the window's thread signals after setting window_. Writing window_
  // before SetEvent is what makes it readable once the wait returns.
  HANDLE ready = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  // The program's notification call waits for the window's answer: the window needs a thread
  // that does nothing but answer, whatever the test's own thread is busy with.
  thread_ = std::thread([this, ready] {
    // The window belongs to the thread that creates it. Its messages, WM_COPYDATA included, are
    // therefore handled only by that thread's loop.
    HWND window = CreateWindowExW(0, L"Shell_TrayWnd", L"", WS_POPUP, 0, 0, 0, 0, nullptr,
                                  nullptr, GetModuleHandleW(nullptr), nullptr);
    if (window != nullptr) SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    window_ = window;
    SetEvent(ready);
    if (window == nullptr) return;
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
  });
  WaitForSingleObject(ready, INFINITE);
  CloseHandle(ready);
  if (window_ == nullptr) {
    thread_.join();
    throw DriverError("cannot create a Shell_TrayWnd window");
  }
  // Senders that look the tray up by class find the first Shell_TrayWnd. The spy is kept only if
  // it is that window.
  if (FindWindowExW(nullptr, nullptr, L"Shell_TrayWnd", nullptr) != window_) {
    PostMessageW(window_, WM_CLOSE, 0, 0);
    thread_.join();
    throw DriverError("the shell's own tray window comes before the spy's");
  }
}

// WM_CLOSE leads to DestroyWindow and then to the quit message, so the join waits for the message
// loop to end.
TraySpy::~TraySpy() {
  if (thread_.joinable()) {
    PostMessageW(window_, WM_CLOSE, 0, 0);
    thread_.join();
  }
}

std::vector<TrayRecord> TraySpy::Records() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return records_;
}

}  // namespace quorvel::e2e
