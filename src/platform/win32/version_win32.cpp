#include "platform/win32/version_win32.h"

#include <cstring>

namespace quorvel::win32 {

namespace {
constexpr wchar_t kRootKey[] = L"VS_VERSION_INFO";
constexpr DWORD kFixedSignature = 0xFEEF04BD;
}  // namespace

// The root of the block: wLength, wValueLength, wType, the key with its NUL, padding to 32 bits,
// then VS_FIXEDFILEINFO. Every length is the file's word, so each is checked against the bytes
// there are before anything behind it is read.
FileVersion ParseVersionInfo(const void* block, std::size_t size) {
  FileVersion version;
  const auto* bytes = static_cast<const unsigned char*>(block);
  WORD header[3];
  if (bytes == nullptr || size < sizeof(header)) return version;
  std::memcpy(header, bytes, sizeof(header));
  const std::size_t length = header[0];
  const std::size_t valueLength = header[1];
  if (length > size) return version;
  const std::size_t keyAt = sizeof(header);
  const std::size_t keyBytes = sizeof(kRootKey);  // with its NUL
  if (keyAt + keyBytes > length || std::memcmp(bytes + keyAt, kRootKey, keyBytes) != 0) {
    return version;
  }
  const std::size_t valueAt = (keyAt + keyBytes + 3) & ~std::size_t{3};
  if (valueLength < sizeof(VS_FIXEDFILEINFO) || valueAt + sizeof(VS_FIXEDFILEINFO) > length) {
    return version;
  }
  VS_FIXEDFILEINFO fixed;
  std::memcpy(&fixed, bytes + valueAt, sizeof(fixed));
  if (fixed.dwSignature != kFixedSignature) return version;
  version.major = HIWORD(fixed.dwFileVersionMS);
  version.minor = LOWORD(fixed.dwFileVersionMS);
  version.revision = HIWORD(fixed.dwFileVersionLS);
  version.build = LOWORD(fixed.dwFileVersionLS);
  return version;
}

// Read from the module's own resource rather than through the version library: that library is
// no DLL that Windows always loads from its own folder, and a copy planted beside the exe (often
// in Downloads) would run inside the program.
FileVersion ModuleVersion(HMODULE module) {
  HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(VS_VERSION_INFO), MAKEINTRESOURCEW(16) /* RT_VERSION */);
  if (found == nullptr) return FileVersion{};
  HGLOBAL loaded = LoadResource(module, found);
  const void* data = loaded != nullptr ? LockResource(loaded) : nullptr;
  if (data == nullptr) return FileVersion{};
  return ParseVersionInfo(data, SizeofResource(module, found));
}

}  // namespace quorvel::win32
