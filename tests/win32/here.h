#pragma once
// The folder of the running test program, where the build puts quorvel.exe and the driver too,
// and a way to start that driver.

#include <windows.h>

#include <string>

namespace quorvel {

inline std::wstring Here() {
  wchar_t path[MAX_PATH];
  DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring dir(path, n);
  return dir.substr(0, dir.find_last_of(L"\\/") + 1);
}

// Starts qvdriver.exe from beside this program with the arguments given; the process handle,
// or null when it could not start.
inline HANDLE StartDriver(const std::wstring& args) {
  std::wstring command = L"\"" + Here() + L"qvdriver.exe\" " + args;
  STARTUPINFOW si = {};
  si.cb = sizeof(si);
  PROCESS_INFORMATION pi = {};
  if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si,
                      &pi)) {
    return nullptr;
  }
  CloseHandle(pi.hThread);
  return pi.hProcess;
}

}  // namespace quorvel
