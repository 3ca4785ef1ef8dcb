#include <algorithm>
#include <cstring>

#include "platform/fake/fake.h"
#include "platform/registry.h"

namespace quorvel {
namespace fake {

namespace {
char Fold(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
}  // namespace

bool NoCaseLess::operator()(const std::string& a, const std::string& b) const {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                      [](char x, char y) { return Fold(x) < Fold(y); });
}

std::ostream& operator<<(std::ostream& os, const StoredValue& v) {
  os << "type " << v.type << ", bytes";
  for (unsigned char c : v.data) os << ' ' << static_cast<int>(c);
  return os;
}

Registry::Registry() { keys[kRunKeyPath]; }

void Registry::Set(const std::string& keyPath, const std::string& name, uint32_t type,
                   std::string data) {
  keys[keyPath][name] = StoredValue{type, std::move(data)};
}

const StoredValue* Registry::Get(const std::string& keyPath, const std::string& name) const {
  auto key = keys.find(keyPath);
  if (key == keys.end()) return nullptr;
  auto value = key->second.find(name);
  return value == key->second.end() ? nullptr : &value->second;
}

}  // namespace fake

namespace {
fake::Registry& Reg() { return fake::state().registry; }

// The open key behind a handle with the right asked for, or the call's error code.
int32_t Resolve(RegKey key, uint32_t right, const fake::Registry::OpenKey** out) {
  auto it = Reg().open.find(key);
  if (it == Reg().open.end()) return kErrorInvalidHandle;
  if ((it->second.access & right) == 0) return kErrorAccessDenied;
  *out = &it->second;
  return kErrorSuccess;
}

std::string NameOf(const char* valueName) { return valueName == nullptr ? "" : valueName; }
}  // namespace

int32_t RegOpenKeyExA(RegKey root, const char* subKey, uint32_t, uint32_t access, RegKey* result) {
  *result = 0;
  if (root != kHkeyCurrentUser) return kErrorInvalidHandle;
  std::string path = NameOf(subKey);
  if (auto fail = Reg().openFails.find(path); fail != Reg().openFails.end()) return fail->second;
  if (Reg().keys.count(path) == 0) return kErrorFileNotFound;
  RegKey handle = Reg().nextHandle++;
  Reg().open[handle] = fake::Registry::OpenKey{path, access};
  *result = handle;
  return kErrorSuccess;
}

int32_t RegQueryValueExA(RegKey key, const char* valueName, uint32_t*, uint32_t* type,
                         uint8_t* data, uint32_t* dataSize) {
  const fake::Registry::OpenKey* open = nullptr;
  if (int32_t code = Resolve(key, kKeyQueryValue, &open)) return code;
  std::string name = NameOf(valueName);
  std::string path = open->path;  // the hook may change the registry under `open`
  if (Reg().beforeQuery) Reg().beforeQuery(name, data != nullptr);
  const fake::StoredValue* value = Reg().Get(path, name);
  if (value == nullptr) return kErrorFileNotFound;
  if (type != nullptr) *type = value->type;
  auto stored = static_cast<uint32_t>(value->data.size());
  if (data == nullptr) {
    if (dataSize != nullptr) *dataSize = stored;
    return kErrorSuccess;
  }
  if (*dataSize < stored) {
    *dataSize = stored;
    return kErrorMoreData;
  }
  std::memcpy(data, value->data.data(), stored);
  *dataSize = stored;
  return kErrorSuccess;
}

int32_t RegSetValueExA(RegKey key, const char* valueName, uint32_t, uint32_t type,
                       const uint8_t* data, uint32_t dataSize) {
  const fake::Registry::OpenKey* open = nullptr;
  if (int32_t code = Resolve(key, kKeySetValue, &open)) return code;
  if (Reg().setFails) return *Reg().setFails;
  std::string bytes;
  if (data != nullptr) {
    // As Windows does: a text whose size leaves out the NUL right behind it gets that NUL. So
    // only a text followed by something else in memory is stored without one.
    bool text = type == kRegSz || type == kRegExpandSz || type == kRegMultiSz;
    if (text && dataSize > 0 && data[dataSize - 1] != 0 && data[dataSize] == 0) ++dataSize;
    bytes.assign(reinterpret_cast<const char*>(data), dataSize);
  }
  Reg().Set(open->path, NameOf(valueName), type, std::move(bytes));
  return kErrorSuccess;
}

int32_t RegDeleteValueA(RegKey key, const char* valueName) {
  const fake::Registry::OpenKey* open = nullptr;
  if (int32_t code = Resolve(key, kKeySetValue, &open)) return code;
  if (Reg().deleteFails) return *Reg().deleteFails;
  auto& values = Reg().keys[open->path];
  return values.erase(NameOf(valueName)) != 0 ? kErrorSuccess : kErrorFileNotFound;
}

int32_t RegCloseKey(RegKey key) {
  return Reg().open.erase(key) != 0 ? kErrorSuccess : kErrorInvalidHandle;
}

}  // namespace quorvel
