#include <cstdio>
#include <cstring>

#include "driver/driver.h"

namespace quorvel::e2e {
namespace {

constexpr wchar_t kHeldEvent[] = L"QuorvelDriverHeld";
constexpr wchar_t kReleaseEvent[] = L"QuorvelDriverRelease";

// Quorvel opens the clipboard about a hundred times a second; an open that collides simply
// tries again.
class OpenClipboardLock {
 public:
  OpenClipboardLock() {
    for (int i = 0; i < 200; ++i) {
      if (OpenClipboard(nullptr)) return;
      Sleep(5);
    }
    throw DriverError("another program could not open the clipboard for a second");
  }
  ~OpenClipboardLock() { CloseClipboard(); }
  OpenClipboardLock(const OpenClipboardLock&) = delete;
  OpenClipboardLock& operator=(const OpenClipboardLock&) = delete;
};

HGLOBAL GlobalOf(const void* data, std::size_t size) {
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, size == 0 ? 1 : size);
  if (memory == nullptr) throw DriverError("out of memory for clipboard data");
  void* p = GlobalLock(memory);
  if (size != 0) std::memcpy(p, data, size);
  GlobalUnlock(memory);
  return memory;
}

// Whose open refused ours: the process of the window the clipboard was opened with.
void CountRefusal(ClipboardRun& run) {
  ++run.refusedOpens;
  DWORD pid = 0;
  if (HWND opener = GetOpenClipboardWindow()) GetWindowThreadProcessId(opener, &pid);
  ++run.refusedBy[pid];
}

}  // namespace

double Seconds() {
  static const LARGE_INTEGER frequency = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return f;
  }();
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  return static_cast<double>(now.QuadPart) / static_cast<double>(frequency.QuadPart);
}

ClipboardRun OtherProgramCopiesEach(const std::vector<Text>& texts) {
  ClipboardRun run;
  double start = Seconds();
  for (const Text& text : texts) {
    HGLOBAL memory = GlobalOf(text.c_str(), (text.size() + 1) * sizeof(char16_t));
    DWORD waitingSince = GetTickCount();
    while (!OpenClipboard(nullptr)) {
      CountRefusal(run);
      if (GetTickCount() - waitingSince > 1000) {
        GlobalFree(memory);
        throw DriverError("the clipboard stayed open for a second during copy " +
                          std::to_string(run.done + 1) + " of " + std::to_string(texts.size()));
      }
      Sleep(0);
    }
    EmptyClipboard();
    if (SetClipboardData(CF_UNICODETEXT, memory) == nullptr) GlobalFree(memory);
    CloseClipboard();
    ++run.done;
  }
  run.seconds = Seconds() - start;
  return run;
}

ClipboardRun OtherProgramReadsRepeatedly(int cycles) {
  ClipboardRun run;
  double start = Seconds();
  for (int i = 0; i < cycles; ++i) {
    if (!OpenClipboard(nullptr)) {
      CountRefusal(run);
      continue;
    }
    HANDLE data = GetClipboardData(CF_UNICODETEXT);
    if (data != nullptr && GlobalLock(data) != nullptr) GlobalUnlock(data);
    CloseClipboard();
    ++run.done;
  }
  run.seconds = Seconds() - start;
  return run;
}

void OtherProgramCopies(const Text& text, const std::vector<ClipboardMarker>& markers) {
  OpenClipboardLock lock;
  EmptyClipboard();
  SetClipboardData(CF_UNICODETEXT, GlobalOf(text.c_str(), (text.size() + 1) * sizeof(char16_t)));
  for (const ClipboardMarker& marker : markers) {
    DWORD value = marker.value.value_or(0);
    SetClipboardData(RegisterClipboardFormatW(marker.format.c_str()),
                     GlobalOf(&value, sizeof value));
  }
}

void OtherProgramCopiesNoText() {
  OpenClipboardLock lock;
  EmptyClipboard();
  const char png[] = "\x89PNG\r\n";
  SetClipboardData(RegisterClipboardFormatW(L"PNG"), GlobalOf(png, sizeof png));
}

void OtherProgramEmptiesClipboard() {
  OpenClipboardLock lock;
  EmptyClipboard();
}

std::optional<Text> OtherProgramReads() {
  OpenClipboardLock lock;
  HANDLE data = GetClipboardData(CF_UNICODETEXT);
  if (data == nullptr) return std::nullopt;
  const auto* chars = static_cast<const char16_t*>(GlobalLock(data));
  if (chars == nullptr) return std::nullopt;
  std::size_t capacity = GlobalSize(data) / sizeof(char16_t);
  std::size_t length = 0;
  while (length < capacity && chars[length] != u'\0') ++length;
  Text text(chars, length);
  GlobalUnlock(data);
  return text;
}

int ClipboardFormatCount() {
  OpenClipboardLock lock;
  return CountClipboardFormats();
}

ClipboardHolder::ClipboardHolder(const std::optional<Text>& copiedWhileHeld) {
  HANDLE held = CreateEventW(nullptr, TRUE, FALSE, kHeldEvent);
  ResetEvent(held);
  release_ = CreateEventW(nullptr, TRUE, FALSE, kReleaseEvent);
  ResetEvent(release_);
  std::wstring args = L"hold 30000";
  if (copiedWhileHeld) {
    wchar_t dir[MAX_PATH];
    GetTempPathW(MAX_PATH, dir);
    std::wstring file = std::wstring(dir) + L"qv-e2e-held-text.txt";
    FILE* out = _wfopen(file.c_str(), L"wb");
    if (out == nullptr) throw DriverError("cannot write " + Utf8(file));
    std::string bytes = Utf8(*copiedWhileHeld);
    std::fwrite(bytes.data(), 1, bytes.size(), out);
    std::fclose(out);
    args += L" \"" + file + L"\"";
  }
  process_ = Process(Here() + L"qvdriver.exe", args);
  HANDLE either[] = {held, process_.Handle()};
  DWORD woke = WaitForMultipleObjects(2, either, FALSE, 10000);
  CloseHandle(held);
  if (woke != WAIT_OBJECT_0) throw DriverError("qvdriver.exe did not take the clipboard");
}

ClipboardHolder::~ClipboardHolder() {
  Release();
  CloseHandle(release_);
}

void ClipboardHolder::Release() {
  SetEvent(release_);
  // Should it hang, destroying the process object ends it.
  process_.WaitForExit(10000);
}

}  // namespace quorvel::e2e
