/*
 * Reads and writes the test user's registry through reg.exe, capturing its exit code and printed
 * output. Query output is parsed for value names and string data. StoreRawSetting writes through
 * the registry API instead, so a value can have any type and bytes. RunKeyRemoved saves the values
 * of the Run key, deletes the key, and puts the values back when it is destroyed.
 */
#include <cstdio>

#include "driver/driver.h"

namespace quorvel::e2e {

const wchar_t kSettingsKey[] = L"HKCU\\Software\\Quorvel\\Settings";
const wchar_t kRunKey[] = L"HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Run";

RegOutcome RegTool(const std::wstring& args) {
  SECURITY_ATTRIBUTES inherit = {sizeof(inherit), nullptr, TRUE};
  HANDLE readEnd = nullptr;
  HANDLE writeEnd = nullptr;
  if (!CreatePipe(&readEnd, &writeEnd, &inherit, 0)) throw DriverError("cannot make a pipe");
  // Only the write end is inherited by reg. If the child also held the read end, the pipe would
  // stay open after reg ends.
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
  // The parent's copy of the write end is closed straight away. Once reg exits, ReadFile then sees
  // the pipe's end instead of blocking forever.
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
  // Defaults to 1, a failure, if the exit code cannot be read.
  DWORD code = 1;
  GetExitCodeProcess(pi.hProcess, &code);
  CloseHandle(pi.hProcess);
  CloseHandle(pi.hThread);
  return {code, output};
}

void ResetStoredState(bool firstStart) {
  // Either may be missing already; reg then says so and fails, which is the state we want.
  RegTool(L"delete \"HKCU\\Software\\Quorvel\" /f");
  RegTool(L"delete \"" + std::wstring(kRunKey) + L"\" /v Quorvel /f");
  if (KeyExists(L"HKCU\\Software\\Quorvel")) throw DriverError("the settings key survived reg delete");
  // A first run finds no kept history or pins either.
  RemoveKeptFolder();
  // For any start but the first, kWelcomeShown is stored as "Yes" again after the wipe.
  if (!firstStart) StoreSetting(kWelcomeShown, L"Yes");
}

std::vector<std::wstring> StoredSettingNames() {
  RegOutcome found = RegTool(L"query \"" + std::wstring(kSettingsKey) + L"\"");
  std::vector<std::wstring> names;
  // A missing key makes reg fail, which gives an empty list.
  if (found.exitCode != 0) return names;
  // reg prints "    <name>    REG_<type>    <data>" for each value.
  std::size_t at = 0;
  // Finds each value's marker and takes the text from the start of its line up to it. For example,
  // "    Save Power    REG_SZ    Yes" yields "    Save Power", then "Save Power" once the leading
  // spaces are erased. Stepping past the eight marker characters moves on to the next value.
  while ((at = found.output.find("    REG_", at)) != std::string::npos) {
    std::size_t lineStart = found.output.rfind('\n', at);
    lineStart = lineStart == std::string::npos ? 0 : lineStart + 1;
    std::string name = found.output.substr(lineStart, at - lineStart);
    name.erase(0, name.find_first_not_of(' '));
    names.push_back(Wide(FromUtf8(name)));
    at += 8;
  }
  return names;
}

void StoreSetting(const std::wstring& name, const std::wstring& value) {
  // /f overwrites an existing value without asking.
  RegOutcome done = RegTool(L"add \"" + std::wstring(kSettingsKey) + L"\" /v \"" + name +
                            L"\" /t REG_SZ /d \"" + value + L"\" /f");
  if (done.exitCode != 0) {
    throw DriverError("reg add of the setting \"" + Utf8(name) + "\" failed: " + done.output);
  }
}

// Returns the data of the first REG_SZ line up to its line end. Returns nullopt when the key or
// value is missing or has another type.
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

namespace quorvel::e2e {

namespace {
constexpr wchar_t kRunSubKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr wchar_t kSettingsSubKey[] = L"Software\\Quorvel\\Settings";
}  // namespace

// Writes the bytes exactly as given, so a test can store a value of the wrong type or length. The
// settings key is created if it is missing.
void StoreRawSetting(const std::wstring& name, DWORD type, const std::string& bytes) {
  HKEY key = nullptr;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, kSettingsSubKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                      &key, nullptr) != ERROR_SUCCESS) {
    throw DriverError("cannot create the settings key");
  }
  LONG done = RegSetValueExW(key, name.c_str(), 0, type,
                             reinterpret_cast<const BYTE*>(bytes.data()),
                             static_cast<DWORD>(bytes.size()));
  RegCloseKey(key);
  if (done != ERROR_SUCCESS) {
    throw DriverError("cannot store the setting \"" + Utf8(name) + "\" (error " +
                      std::to_string(done) + ")");
  }
}

// Saves every value of the Run key with its type and data, then deletes the key. If the key did
// not exist, nothing is saved and the destructor puts nothing back.
RunKeyRemoved::RunKeyRemoved() {
  HKEY key = nullptr;
  existed_ = RegOpenKeyExW(HKEY_CURRENT_USER, kRunSubKey, 0, KEY_READ, &key) == ERROR_SUCCESS;
  if (existed_) {
    for (DWORD i = 0;; ++i) {
      wchar_t name[16384];
      DWORD nameChars = 16384;
      DWORD type = 0;
      DWORD size = 0;
      // The first call, with no data buffer, only learns the value's size. nameChars is an in/out
      // count, so it is reset before the second call reads the data.
      if (RegEnumValueW(key, i, name, &nameChars, nullptr, &type, nullptr, &size) != ERROR_SUCCESS) {
        break;
      }
      std::string data(size, '\0');
      nameChars = 16384;
      RegEnumValueW(key, i, name, &nameChars, nullptr, &type,
                    reinterpret_cast<BYTE*>(data.data()), &size);
      data.resize(size);
      values_.push_back({std::wstring(name, nameChars), type, data});
    }
    RegCloseKey(key);
    // With a subkey named, the tree goes with the key itself.
    LONG gone = RegDeleteTreeW(HKEY_CURRENT_USER, kRunSubKey);
    if (gone != ERROR_SUCCESS) {
      throw DriverError("cannot delete the Run key (error " + std::to_string(gone) + ")");
    }
  }
  // Checks through reg.exe too, in both cases, that no Run key remains.
  if (KeyExists(kRunKey)) throw DriverError("the Run key survived its deletion");
}

// Recreates the key and writes the saved values back in their enumeration order. A value that
// fails to write is passed over.
RunKeyRemoved::~RunKeyRemoved() {
  if (!existed_) return;
  HKEY key = nullptr;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, kRunSubKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key,
                      nullptr) != ERROR_SUCCESS) {
    std::fprintf(stderr, "could not put the Run key back\n");
    return;
  }
  for (const Value& value : values_) {
    RegSetValueExW(key, value.name.c_str(), 0, value.type,
                   reinterpret_cast<const BYTE*>(value.data.data()),
                   static_cast<DWORD>(value.data.size()));
  }
  RegCloseKey(key);
}

}  // namespace quorvel::e2e
