#include <windows.h>

#include "platform/errors.h"
#include "platform/settings.h"
#include "platform/win32/handles.h"

namespace quorvel {

namespace {
Text KeyPath(TextView application, TextView section) {
  return u"Software\\" + Text(application) + u"\\" + Text(section);
}
}  // namespace

Text GetSetting(TextView application, TextView section, TextView key, TextView fallback) {
  HKEY raw = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, win32::Wide(KeyPath(application, section)), 0,
                    KEY_QUERY_VALUE, &raw) != ERROR_SUCCESS) {
    return Text(fallback);
  }
  win32::OwnedKey hkey(raw);
  Text name(key);
  DWORD type = 0;
  DWORD size = 0;
  if (RegQueryValueExW(hkey.get(), win32::Wide(name), nullptr, &type, nullptr, &size) !=
          ERROR_SUCCESS ||
      type != REG_SZ) {
    return Text(fallback);
  }
  Text value(size / sizeof(char16_t) + 1, u'\0');
  DWORD got = static_cast<DWORD>(value.size() * sizeof(char16_t));
  if (RegQueryValueExW(hkey.get(), win32::Wide(name), nullptr, &type,
                       reinterpret_cast<BYTE*>(value.data()), &got) != ERROR_SUCCESS) {
    return Text(fallback);
  }
  // A value stored without its NUL by another program reads whole; a stored NUL ends it.
  value.resize(got / sizeof(char16_t));
  std::size_t nul = value.find(u'\0');
  if (nul != Text::npos) value.resize(nul);
  return value;
}

void SaveSetting(TextView application, TextView section, TextView key, TextView value) {
  HKEY raw = nullptr;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, win32::Wide(KeyPath(application, section)), 0, nullptr,
                      0, KEY_SET_VALUE, nullptr, &raw, nullptr) != ERROR_SUCCESS) {
    throw RuntimeError(kErrPathFileAccess);
  }
  win32::OwnedKey hkey(raw);
  Text name(key);
  Text data(value);
  if (RegSetValueExW(hkey.get(), win32::Wide(name), 0, REG_SZ,
                     reinterpret_cast<const BYTE*>(data.c_str()),
                     static_cast<DWORD>((data.size() + 1) * sizeof(char16_t))) != ERROR_SUCCESS) {
    throw RuntimeError(kErrPathFileAccess);
  }
}

}  // namespace quorvel
