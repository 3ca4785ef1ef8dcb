#include "platform/data_protection.h"

#include <windows.h>
#include <wincrypt.h>

#include <string>

namespace quorvel::data_protection {

namespace {
using ProtectFn = BOOL(WINAPI*)(DATA_BLOB*, LPCWSTR, DATA_BLOB*, PVOID, PVOID, DWORD, DATA_BLOB*);
using UnprotectFn = BOOL(WINAPI*)(DATA_BLOB*, LPWSTR*, DATA_BLOB*, PVOID, PVOID, DWORD,
                                  DATA_BLOB*);

struct Crypt32 {
  ProtectFn protect = nullptr;
  UnprotectFn unprotect = nullptr;
};

// crypt32.dll is no KnownDLL: named in the import table, or loaded by its bare name, it would be
// looked for beside the exe first, and a copy planted in the Downloads folder would run inside
// Quorvel. It is loaded from the system folder alone, and only once something is kept.
HMODULE LoadFromSystemFolder() {
  HMODULE module = LoadLibraryExW(L"crypt32.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  if (module != nullptr) return module;
  // Windows 7 without its loader update refuses the flag; the full path is as safe.
  wchar_t folder[MAX_PATH];
  UINT length = GetSystemDirectoryW(folder, MAX_PATH);
  if (length == 0 || length >= MAX_PATH - 14) return nullptr;
  std::wstring path(folder, length);
  path += L"\\crypt32.dll";
  return LoadLibraryExW(path.c_str(), nullptr, 0);
}

const Crypt32& Functions() {
  static const Crypt32 functions = [] {
    Crypt32 f;
    HMODULE module = LoadFromSystemFolder();
    if (module == nullptr) return f;
    f.protect = reinterpret_cast<ProtectFn>(
        reinterpret_cast<void*>(GetProcAddress(module, "CryptProtectData")));
    f.unprotect = reinterpret_cast<UnprotectFn>(
        reinterpret_cast<void*>(GetProcAddress(module, "CryptUnprotectData")));
    return f;
  }();
  return functions;
}

// Mixed into every seal: another program of the same user that asks the system to open a file
// of ours gets nothing unless it knows this too. Not a secret; it only keeps the files from
// being opened by accident, by tools that try every blob of the user's.
const char kEntropy[] = "Quorvel kept clipboard history";

DATA_BLOB Blob(const uint8_t* data, std::size_t size) {
  return DATA_BLOB{static_cast<DWORD>(size), const_cast<BYTE*>(data)};
}

std::optional<std::vector<uint8_t>> Take(DATA_BLOB& out) {
  std::vector<uint8_t> bytes(out.pbData, out.pbData + out.cbData);
  SecureZeroMemory(out.pbData, out.cbData);
  LocalFree(out.pbData);
  return bytes;
}
}  // namespace

std::optional<std::vector<uint8_t>> Protect(const uint8_t* data, std::size_t size) {
  const Crypt32& f = Functions();
  if (f.protect == nullptr || size > MAXDWORD) return std::nullopt;
  DATA_BLOB in = Blob(data, size);
  DATA_BLOB entropy = Blob(reinterpret_cast<const uint8_t*>(kEntropy), sizeof kEntropy - 1);
  DATA_BLOB out{};
  // User scope (no CRYPTPROTECT_LOCAL_MACHINE), and never a prompt: nobody is there to answer.
  if (!f.protect(&in, nullptr, &entropy, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out)) {
    return std::nullopt;
  }
  return Take(out);
}

std::optional<std::vector<uint8_t>> Unprotect(const uint8_t* data, std::size_t size) {
  const Crypt32& f = Functions();
  if (f.unprotect == nullptr || size > MAXDWORD || size == 0) return std::nullopt;
  DATA_BLOB in = Blob(data, size);
  DATA_BLOB entropy = Blob(reinterpret_cast<const uint8_t*>(kEntropy), sizeof kEntropy - 1);
  DATA_BLOB out{};
  if (!f.unprotect(&in, nullptr, &entropy, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out)) {
    return std::nullopt;
  }
  return Take(out);
}

}  // namespace quorvel::data_protection
