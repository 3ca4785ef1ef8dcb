#include <windows.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "contract/harness.h"
#include "win32/here.h"

namespace quorvel::harness {
namespace {

std::wstring Widen(const std::string& s) {
  int n = MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), nullptr, 0);
  std::wstring w(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), w.data(), n);
  return w;
}

HANDLE Start(const std::wstring& args) {
  HANDLE process = StartDriver(args);
  if (!process) throw std::runtime_error("cannot start qvdriver.exe");
  return process;
}

// Waits for the process with this thread's messages pumped: when this process owns the
// clipboard, Wine asks its owner window for the data while the other program reads it, and an
// unpumped wait stalls that read until Wine gives up after 5 s.
void WaitPumping(HANDLE process, DWORD ms) {
  ULONGLONG deadline = GetTickCount64() + ms;
  for (;;) {
    ULONGLONG now = GetTickCount64();
    if (now >= deadline) return;
    DWORD woke = MsgWaitForMultipleObjects(1, &process, FALSE, static_cast<DWORD>(deadline - now),
                                           QS_ALLINPUT);
    if (woke != WAIT_OBJECT_0 + 1) return;
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }
}

DWORD Run(const std::wstring& args) {
  HANDLE process = Start(args);
  WaitPumping(process, 20000);
  DWORD code = 1;
  GetExitCodeProcess(process, &code);
  CloseHandle(process);
  return code;
}

std::wstring TempFile(const wchar_t* name) {
  wchar_t dir[MAX_PATH];
  GetTempPathW(MAX_PATH, dir);
  return std::wstring(dir) + name;
}

void WriteUtf8(const std::wstring& path, const std::string& bytes) {
  std::ofstream(path.c_str(), std::ios::binary) << bytes;
}

}  // namespace

void ResetWorld() {
  if (Run(L"clear") != 0) throw std::runtime_error("qvdriver clear failed");
}

void OtherProgramCopies(TextView text, const std::vector<Marker>& markers) {
  std::wstring file = TempFile(L"qv-contract-copy.txt");
  WriteUtf8(file, ToUtf8(text));
  std::wstring args = L"copy \"" + file + L"\"";
  for (const Marker& m : markers) {
    args += L" \"--format=" + Widen(m.first);
    if (m.second) args += L"=" + std::to_wstring(*m.second);
    args += L"\"";
  }
  if (Run(args) != 0) throw std::runtime_error("qvdriver copy failed");
}

void OtherProgramCopiesNoText() {
  if (Run(L"copy-no-text") != 0) throw std::runtime_error("qvdriver copy-no-text failed");
}

void OtherProgramEmpties() {
  if (Run(L"clear") != 0) throw std::runtime_error("qvdriver clear failed");
}

void LetTimePass(uint32_t ms) {
  // What is queued already runs first, also a WM_QUIT that a destroyed host window posted, which
  // must not end a later test's modal loop.
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  HANDLE none = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  WaitPumping(none, ms);
  CloseHandle(none);
}

std::optional<Text> OtherProgramReads() {
  std::wstring file = TempFile(L"qv-contract-read.txt");
  DWORD code = Run(L"read \"" + file + L"\"");
  if (code == 3) return std::nullopt;
  if (code != 0) throw std::runtime_error("qvdriver read failed");
  std::ifstream in(file.c_str(), std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return FromUtf8(bytes.str());
}

namespace {
// Starts the driver and waits until it says the clipboard is as asked.
void* StartReady(const std::wstring& args) {
  HANDLE ready = CreateEventW(nullptr, TRUE, FALSE, L"QuorvelDriverHeld");
  ResetEvent(ready);
  HANDLE process = Start(args);
  HANDLE both[] = {ready, process};
  DWORD woke = WaitForMultipleObjects(2, both, FALSE, 20000);
  CloseHandle(ready);
  if (woke != WAIT_OBJECT_0) throw std::runtime_error("qvdriver did not prepare the clipboard");
  return process;
}

void Release(void* process) {
  HANDLE release = CreateEventW(nullptr, TRUE, FALSE, L"QuorvelDriverRelease");
  SetEvent(release);
  WaitForSingleObject(static_cast<HANDLE>(process), 20000);
  CloseHandle(release);
  CloseHandle(static_cast<HANDLE>(process));
}
}  // namespace

ClipboardHeldOpen::ClipboardHeldOpen() : process_(StartReady(L"hold 20000")) {}

CopiedThenHeld::CopiedThenHeld(TextView text) {
  // No message of this program runs in between: the notice of the copy waits in its queue.
  std::wstring file = TempFile(L"qv-contract-copy.txt");
  WriteUtf8(file, ToUtf8(text));
  HANDLE copier = Start(L"copy \"" + file + L"\"");
  WaitForSingleObject(copier, 20000);
  CloseHandle(copier);
  process_ = StartReady(L"hold 20000");
}
CopiedThenHeld::~CopiedThenHeld() { Release(process_); }
ClipboardHeldOpen::~ClipboardHeldOpen() { Release(process_); }

TextOfferedNotGiven::TextOfferedNotGiven() : process_(StartReady(L"offer 20000")) {}
TextOfferedNotGiven::~TextOfferedNotGiven() { Release(process_); }

}  // namespace quorvel::harness
