#include <windows.h>

#include <cstdint>

#include "platform/registry.h"

namespace quorvel {

// The program keeps key handles in 32 bits, as the 32-bit system does.
static_assert(sizeof(HKEY) == sizeof(RegKey));

namespace {
HKEY ToHkey(RegKey key) { return reinterpret_cast<HKEY>(static_cast<uintptr_t>(key)); }
RegKey FromHkey(HKEY key) { return static_cast<RegKey>(reinterpret_cast<uintptr_t>(key)); }
}  // namespace

int32_t RegOpenKeyExA(RegKey root, const char* subKey, uint32_t options, uint32_t access,
                      RegKey* result) {
  HKEY opened = nullptr;
  LONG code = ::RegOpenKeyExA(ToHkey(root), subKey, options, access, &opened);
  *result = code == ERROR_SUCCESS ? FromHkey(opened) : 0;
  return code;
}

int32_t RegQueryValueExA(RegKey key, const char* valueName, uint32_t* reserved, uint32_t* type,
                         uint8_t* data, uint32_t* dataSize) {
  // The caller's type and size stay as they were where the system leaves them alone.
  DWORD reservedWord = reserved != nullptr ? *reserved : 0;
  DWORD typeWord = type != nullptr ? *type : 0;
  DWORD sizeWord = dataSize != nullptr ? *dataSize : 0;
  LONG code = ::RegQueryValueExA(
      ToHkey(key), valueName, reserved != nullptr ? &reservedWord : nullptr,
      type != nullptr ? &typeWord : nullptr, data, dataSize != nullptr ? &sizeWord : nullptr);
  if (type != nullptr) *type = typeWord;
  if (dataSize != nullptr) *dataSize = sizeWord;
  return code;
}

int32_t RegSetValueExA(RegKey key, const char* valueName, uint32_t reserved, uint32_t type,
                       const uint8_t* data, uint32_t dataSize) {
  return ::RegSetValueExA(ToHkey(key), valueName, reserved, type, data, dataSize);
}

int32_t RegDeleteValueA(RegKey key, const char* valueName) {
  return ::RegDeleteValueA(ToHkey(key), valueName);
}

int32_t RegCloseKey(RegKey key) { return ::RegCloseKey(ToHkey(key)); }

}  // namespace quorvel
