#include "platform/win32/version_win32.h"

#include <windows.h>

#include <vector>

#include "platform/app.h"

namespace quorvel {

namespace win32 {
FileVersion ReadFileVersion(const std::wstring& path) {
  FileVersion version;
  DWORD ignored = 0;
  DWORD size = GetFileVersionInfoSizeW(path.c_str(), &ignored);
  if (size == 0) return version;
  std::vector<BYTE> block(size);
  if (!GetFileVersionInfoW(path.c_str(), 0, size, block.data())) return version;
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  if (!VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &length) ||
      fixed == nullptr || length < sizeof(VS_FIXEDFILEINFO)) {
    return version;
  }
  version.major = HIWORD(fixed->dwFileVersionMS);
  version.minor = LOWORD(fixed->dwFileVersionMS);
  version.revision = HIWORD(fixed->dwFileVersionLS);
  version.build = LOWORD(fixed->dwFileVersionLS);
  return version;
}
}  // namespace win32

namespace app {
namespace {
const win32::FileVersion& OwnVersion() {
  // Read from the file, not from the loaded image: the file's resource is what Explorer shows.
  static const win32::FileVersion version = [] {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
      DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
      if (n == 0) return win32::FileVersion{};
      if (n < path.size()) {
        path.resize(n);
        return win32::ReadFileVersion(path);
      }
      path.resize(path.size() * 2);
    }
  }();
  return version;
}
}  // namespace

int32_t Major() { return OwnVersion().major; }
int32_t Minor() { return OwnVersion().minor; }
int32_t Revision() { return OwnVersion().revision; }
}  // namespace app

}  // namespace quorvel
