/*
 * Lets a test act as a Linux X program on Wine's clipboard. RunOnLinux starts /bin/sh through an
 * ntdll export that exists only under Wine. The two clipboard calls pass text to xclip and back
 * through one fixed file in the Windows temp directory. XProgramCopies writes that file before
 * starting xclip. XProgramReads deletes it, has xclip write it, and then reads it.
 */
#include <cstdio>

#include "driver/driver.h"

namespace quorvel::e2e {
namespace {

}  // namespace

// Wine's own way for a Windows program to start a Linux one.
int RunOnLinux(const std::string& shellCommand) {
  using Spawn = LONG(CDECL*)(char* const argv[], int wait);
  auto spawn = reinterpret_cast<Spawn>(reinterpret_cast<void*>(
      GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "__wine_unix_spawnvp")));
  if (spawn == nullptr) throw DriverError("not under Wine: no Linux program can be started");
  std::string shell = "/bin/sh";
  std::string dashC = "-c";
  std::string command = shellCommand;
  // The argv entries must be mutable char pointers, so each string is first copied into a local
  // std::string that lives until the call returns.
  char* argv[] = {shell.data(), dashC.data(), command.data(), nullptr};
  return static_cast<int>(spawn(argv, TRUE));
}

namespace {

std::wstring ExchangeFile() {
  wchar_t dir[MAX_PATH];
  GetTempPathW(MAX_PATH, dir);
  return std::wstring(dir) + L"qv-e2e-x-clipboard.txt";
}

}  // namespace

void XProgramCopies(const Text& text) {
  std::wstring file = ExchangeFile();
  FILE* out = _wfopen(file.c_str(), L"wb");
  if (out == nullptr) throw DriverError("cannot write " + Utf8(file));
  std::string bytes = Utf8(text);
  std::fwrite(bytes.data(), 1, bytes.size(), out);
  std::fclose(out);
  // xclip -i stays running to serve the selection, so it is sent to the background under a
  // 30-second timeout; the call returns before the text reaches Wine.
  RunOnLinux("timeout 30 xclip -selection clipboard -quiet -i < '" + UnixPath(file) +
             "' >/dev/null 2>&1 &");
  // Polls up to 250 times at 20 ms, about 5 s, until a Windows reader sees exactly the same text.
  for (int i = 0; i < 250; ++i) {
    if (OtherProgramReads() == text) return;
    Sleep(20);
  }
  throw DriverError("xclip's copy did not reach Wine's clipboard within 5 s");
}

std::optional<Text> XProgramReads() {
  std::wstring file = ExchangeFile();
  // Deleting the file first keeps an earlier exchange's text from being read when xclip writes
  // nothing.
  DeleteFileW(file.c_str());
  if (RunOnLinux("xclip -selection clipboard -o > '" + UnixPath(file) + "' 2>/dev/null") != 0) {
    return std::nullopt;
  }
  FILE* in = _wfopen(file.c_str(), L"rb");
  if (in == nullptr) return std::nullopt;
  std::string bytes;
  char buffer[4096];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, in)) > 0) bytes.append(buffer, n);
  std::fclose(in);
  return FromUtf8(bytes);
}

}  // namespace quorvel::e2e
