#pragma once
// The folder of the running test program, where the build puts quorvel.exe and the driver too.

#include <windows.h>

#include <string>

namespace quorvel {

inline std::wstring Here() {
  wchar_t path[MAX_PATH];
  DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring dir(path, n);
  return dir.substr(0, dir.find_last_of(L"\\/") + 1);
}

}  // namespace quorvel
