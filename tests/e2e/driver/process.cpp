/*
 * Converts between the UTF-16 Text type and UTF-8, and maps Windows paths to Unix paths when
 * running under Wine. Process owns a started program's handle and can be moved but not copied.
 * When a Process is destroyed or overwritten, it terminates its program if that program still
 * runs.
 */
#include <utility>

#include "driver/driver.h"

namespace quorvel::e2e {

// Two passes: the first asks for the size, the second converts. Empty text gives an empty string.
std::string Utf8(const std::wstring& text) {
  int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                              nullptr, nullptr);
  std::string bytes(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), bytes.data(), n,
                      nullptr, nullptr);
  return bytes;
}

// Copies units one for one, relying on wchar_t being 16 bits wide as on Windows.
std::wstring Wide(const Text& text) { return std::wstring(text.begin(), text.end()); }

std::string Utf8(const Text& text) { return Utf8(Wide(text)); }

Text FromUtf8(const std::string& bytes) {
  int n = MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()), wide.data(), n);
  return Text(wide.begin(), wide.end());
}

std::string UnixPath(const std::wstring& windowsPath) {
  // Wine's own export; on Windows there is no Unix path to give.
  using ToUnix = char*(CDECL*)(const wchar_t*);
  auto toUnix = reinterpret_cast<ToUnix>(reinterpret_cast<void*>(
      GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
  // Without Wine, or when Wine cannot map the path, the Windows path itself is returned as UTF-8.
  if (toUnix == nullptr) return Utf8(windowsPath);
  char* unix = toUnix(windowsPath.c_str());
  if (unix == nullptr) return Utf8(windowsPath);
  std::string result = unix;
  HeapFree(GetProcessHeap(), 0, unix);
  return result;
}

Process::Process(const std::wstring& exe, const std::wstring& args) {
  // Quotes the executable so that a path with spaces stays one argument.
  std::wstring command = L"\"" + exe + L"\" " + args;
  STARTUPINFOW si = {};
  si.cb = sizeof(si);
  PROCESS_INFORMATION pi = {};
  if (!CreateProcessW(exe.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                      Here().c_str(), &si, &pi)) {
    throw DriverError("cannot start " + Utf8(exe) + " (error " + std::to_string(GetLastError()) +
                      ")");
  }
  // Only the process handle is needed, so the thread handle is closed at once.
  CloseHandle(pi.hThread);
  handle_ = pi.hProcess;
  id_ = pi.dwProcessId;
  threadId_ = pi.dwThreadId;
}

Process::~Process() {
  if (handle_ == nullptr) return;
  Terminate();
  CloseHandle(handle_);
}

Process::Process(Process&& other) noexcept
    : handle_(std::exchange(other.handle_, nullptr)),
      id_(std::exchange(other.id_, 0)),
      threadId_(std::exchange(other.threadId_, 0)) {}

Process& Process::operator=(Process&& other) noexcept {
  if (this != &other) {
    // The old process moves into a temporary whose destructor terminates and closes it before this
    // object takes the other's.
    Process old(std::move(*this));
    handle_ = std::exchange(other.handle_, nullptr);
    id_ = std::exchange(other.id_, 0);
    threadId_ = std::exchange(other.threadId_, 0);
  }
  return *this;
}

bool Process::WaitForExit(DWORD ms) const {
  // With no handle, there is nothing to wait for, and it counts as ended. A wait of 0 ms just
  // polls.
  return handle_ == nullptr || WaitForSingleObject(handle_, ms) == WAIT_OBJECT_0;
}

bool Process::Running() const { return !WaitForExit(0); }

DWORD Process::ExitCode() const {
  // Stays STILL_ACTIVE while the program runs and when there is no handle.
  DWORD code = STILL_ACTIVE;
  if (handle_ != nullptr) GetExitCodeProcess(handle_, &code);
  return code;
}

void Process::Terminate() {
  if (handle_ == nullptr || !Running()) return;
  // Ends the program with exit code 1 and waits up to 10 s for it to go.
  TerminateProcess(handle_, 1);
  WaitForSingleObject(handle_, 10000);
}

}  // namespace quorvel::e2e
