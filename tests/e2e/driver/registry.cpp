#include "driver/driver.h"

namespace quorvel::e2e {

const wchar_t kSettingsKey[] = L"HKCU\\Software\\Quorvel\\Settings";
const wchar_t kRunKey[] = L"HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Run";

RegOutcome RegTool(const std::wstring& args) {
  SECURITY_ATTRIBUTES inherit = {sizeof(inherit), nullptr, TRUE};
  HANDLE readEnd = nullptr;
  HANDLE writeEnd = nullptr;
  if (!CreatePipe(&readEnd, &writeEnd, &inherit, 0)) throw DriverError("cannot make a pipe");
  SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);

  std::wstring command = L"reg.exe " + args;
  STARTUPINFOW si = {};
  si.cb = sizeof(si);
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  si.hStdOutput = writeEnd;
  si.hStdError = writeEnd;
  PROCESS_INFORMATION pi = {};
  BOOL started = CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW,
                                nullptr, nullptr, &si, &pi);
  CloseHandle(writeEnd);
  if (!started) {
    CloseHandle(readEnd);
    throw DriverError("cannot start Wine's reg tool");
  }
  std::string output;
  char buffer[4096];
  DWORD got = 0;
  while (ReadFile(readEnd, buffer, sizeof buffer, &got, nullptr) && got > 0) output.append(buffer, got);
  CloseHandle(readEnd);
  WaitForSingleObject(pi.hProcess, 20000);
  DWORD code = 1;
  GetExitCodeProcess(pi.hProcess, &code);
  CloseHandle(pi.hProcess);
  CloseHandle(pi.hThread);
  return {code, output};
}

void ResetStoredState() {
  // Either may be missing already; reg then says so and fails, which is the state we want.
  RegTool(L"delete \"HKCU\\Software\\Quorvel\" /f");
  RegTool(L"delete \"" + std::wstring(kRunKey) + L"\" /v Quorvel /f");
  if (KeyExists(L"HKCU\\Software\\Quorvel")) throw DriverError("the settings key survived reg delete");
}

void StoreSetting(const std::wstring& name, const std::wstring& value) {
  RegOutcome done = RegTool(L"add \"" + std::wstring(kSettingsKey) + L"\" /v \"" + name +
                            L"\" /t REG_SZ /d \"" + value + L"\" /f");
  if (done.exitCode != 0) {
    throw DriverError("reg add of the setting \"" + Utf8(name) + "\" failed: " + done.output);
  }
}

std::optional<std::string> StoredText(const std::wstring& key, const std::wstring& name) {
  RegOutcome found = RegTool(L"query \"" + key + L"\" /v \"" + name + L"\"");
  if (found.exitCode != 0) return std::nullopt;
  // reg prints "    <name>    REG_SZ    <data>" on a line of its own.
  const std::string marker = "REG_SZ    ";
  std::size_t at = found.output.find(marker);
  if (at == std::string::npos) return std::nullopt;
  std::size_t begin = at + marker.size();
  std::size_t end = found.output.find_first_of("\r\n", begin);
  return found.output.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
}

bool KeyExists(const std::wstring& key) { return RegTool(L"query \"" + key + L"\"").exitCode == 0; }

}  // namespace quorvel::e2e
