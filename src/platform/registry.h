#pragma once
// The registry's value calls in their single-byte (ANSI) form, with the system's result codes.
// Names and texts cross in the system's ANSI code page; data crosses as bytes.

#include <cstdint>

namespace quorvel {

// A key handle, 32 bits wide as on 32-bit Windows; 0 is no key.
using RegKey = uint32_t;

constexpr RegKey kHkeyCurrentUser = 0x80000001;

// The per-user key whose values Windows starts at logon; opened, never created.
constexpr char kRunKeyPath[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";

// Result codes of the registry calls.
constexpr int32_t kErrorSuccess = 0;
constexpr int32_t kErrorFileNotFound = 2;
constexpr int32_t kErrorAccessDenied = 5;
constexpr int32_t kErrorInvalidHandle = 6;
constexpr int32_t kErrorMoreData = 234;

// Access rights.
constexpr uint32_t kKeyQueryValue = 0x0001;
constexpr uint32_t kKeySetValue = 0x0002;

// Value types.
constexpr uint32_t kRegSz = 1;
constexpr uint32_t kRegExpandSz = 2;
constexpr uint32_t kRegBinary = 3;
constexpr uint32_t kRegDword = 4;
constexpr uint32_t kRegMultiSz = 7;

// Opens an existing key below `root`; never creates one. On failure *result is 0.
int32_t RegOpenKeyExA(RegKey root, const char* subKey, uint32_t options, uint32_t access,
                      RegKey* result);

// Without `data`, reports the stored type and the stored size in bytes. With `data`, fills it
// when *dataSize is large enough and sets *dataSize to the bytes written; otherwise gives
// kErrorMoreData and sets *dataSize to the size needed. A text stored without its NUL comes back
// without one.
int32_t RegQueryValueExA(RegKey key, const char* valueName, uint32_t* reserved, uint32_t* type,
                         uint8_t* data, uint32_t* dataSize);

// Stores `dataSize` bytes of `data` under the name, replacing any value of that name. A text
// whose size leaves out a NUL that stands right behind it is stored with that NUL.
int32_t RegSetValueExA(RegKey key, const char* valueName, uint32_t reserved, uint32_t type,
                       const uint8_t* data, uint32_t dataSize);

int32_t RegDeleteValueA(RegKey key, const char* valueName);
int32_t RegCloseKey(RegKey key);

// An open key as the program holds it: closed once, by Close or else when it goes out of scope,
// so that no handle outlives the operation that opened it even when an error cuts it short.
class OpenRegKey {
 public:
  OpenRegKey() = default;
  ~OpenRegKey() { Close(); }
  OpenRegKey(const OpenRegKey&) = delete;
  OpenRegKey& operator=(const OpenRegKey&) = delete;

  RegKey get() const { return key_; }
  RegKey* put() { return &key_; }
  // The result of RegCloseKey; kErrorInvalidHandle when no key was open.
  int32_t Close() {
    if (key_ == 0) return kErrorInvalidHandle;
    int32_t result = RegCloseKey(key_);
    key_ = 0;
    return result;
  }

 private:
  RegKey key_ = 0;
};

}  // namespace quorvel
