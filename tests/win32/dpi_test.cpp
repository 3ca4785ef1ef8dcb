// The dialogs' layout tests at every common scaling. A process takes its DPI when it starts, from
// the user's LogPixels; each DPI gets a run of this program of its own, and the value the user
// had is put back afterwards, whatever the runs did.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>

#include "win32/here.h"

namespace quorvel::testing {
namespace {

constexpr wchar_t kDesktopKey[] = L"Control Panel\\Desktop";

std::optional<DWORD> ReadLogPixels() {
  DWORD value = 0;
  DWORD size = sizeof(value);
  if (RegGetValueW(HKEY_CURRENT_USER, kDesktopKey, L"LogPixels", RRF_RT_REG_DWORD, nullptr, &value,
                   &size) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  return value;
}

void WriteLogPixels(const std::optional<DWORD>& value) {
  HKEY key = nullptr;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, kDesktopKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key,
                      nullptr) != ERROR_SUCCESS) {
    return;
  }
  if (value) {
    RegSetValueExW(key, L"LogPixels", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&*value),
                   sizeof(DWORD));
  } else {
    RegDeleteValueW(key, L"LogPixels");
  }
  RegCloseKey(key);
}

class LogPixelsKept {
 public:
  LogPixelsKept() : before_(ReadLogPixels()) {}
  ~LogPixelsKept() { WriteLogPixels(before_); }
  LogPixelsKept(const LogPixelsKept&) = delete;
  LogPixelsKept& operator=(const LogPixelsKept&) = delete;

 private:
  std::optional<DWORD> before_;
};

// This program again, with its output in this one's; its exit code.
DWORD RunThisProgram(const std::wstring& args) {
  wchar_t self[MAX_PATH];
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::wstring command = L"\"" + std::wstring(self) + L"\" " + args;
  STARTUPINFOW si = {};
  si.cb = sizeof(si);
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  si.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
  si.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  PROCESS_INFORMATION pi = {};
  std::fflush(stdout);
  if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si,
                      &pi)) {
    return 1000;
  }
  CloseHandle(pi.hThread);
  DWORD code = 1001;
  if (WaitForSingleObject(pi.hProcess, 60000) == WAIT_OBJECT_0) GetExitCodeProcess(pi.hProcess, &code);
  else TerminateProcess(pi.hProcess, 1002);
  CloseHandle(pi.hProcess);
  return code;
}

class DpiLayout : public ::testing::TestWithParam<DWORD> {};

TEST_P(DpiLayout, TheDialogsKeepEveryCaptionInsideItsPlace) {
  LogPixelsKept kept;
  WriteLogPixels(GetParam());
  EXPECT_EQ(RunThisProgram(L"--gtest_filter=*AtAnyDpi*"), 0u)
      << "the layout tests failed at " << GetParam() << " DPI (their output is above)";
}

// 96 is the DPI of the other runs, which run these tests too.
INSTANTIATE_TEST_SUITE_P(Scalings, DpiLayout, ::testing::Values(120u, 144u, 192u),
                         [](const ::testing::TestParamInfo<DWORD>& info) {
                           return "Dpi" + std::to_string(info.param);
                         });

}  // namespace
}  // namespace quorvel::testing
