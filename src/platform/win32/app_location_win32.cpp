#include "platform/win32/app_location_win32.h"

#include <windows.h>

#include <optional>
#include <utility>

#include "platform/app_location.h"

namespace quorvel {

namespace {
std::optional<std::pair<Text, Text>>& Override() {
  static std::optional<std::pair<Text, Text>> location;
  return location;
}
}  // namespace

namespace win32 {
Text ModulePath() {
  Text path(MAX_PATH, u'\0');
  while (true) {
    DWORD n = GetModuleFileNameW(nullptr, reinterpret_cast<wchar_t*>(path.data()),
                                 static_cast<DWORD>(path.size()));
    if (n < path.size()) {
      path.resize(n);
      return path;
    }
    path.resize(path.size() * 2);
  }
}

void SetAppLocationForTest(Text folder, Text exeName) {
  if (folder.empty()) {
    Override().reset();
  } else {
    Override() = std::make_pair(std::move(folder), std::move(exeName));
  }
}
}  // namespace win32

namespace app {
Text Folder() {
  if (Override()) return Override()->first;
  Text path = win32::ModulePath();
  Text folder = path.substr(0, path.rfind(u'\\'));
  if (folder.size() == 2 && folder[1] == u':') folder += u'\\';  // a drive's root keeps its "\"
  return folder;
}

Text ExeName() {
  if (Override()) return Override()->second;
  Text path = win32::ModulePath();
  Text name = path.substr(path.rfind(u'\\') + 1);
  return name.substr(0, name.rfind(u'.'));
}
}  // namespace app

}  // namespace quorvel
