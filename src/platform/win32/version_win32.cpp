#include "platform/win32/version_win32.h"

#include <windows.h>

#include <vector>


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

}  // namespace quorvel
