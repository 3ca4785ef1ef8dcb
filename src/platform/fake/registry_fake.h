#pragma once
// The in-memory registry under HKEY_CURRENT_USER: keys by path, values of any type and size as
// the single-byte calls see them. Key paths and value names compare without regard to case.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <string>

namespace quorvel::fake {

struct NoCaseLess {
  bool operator()(const std::string& a, const std::string& b) const;
};

struct StoredValue {
  uint32_t type;
  std::string data;  // the bytes exactly as stored: a text holds its NUL only if it was given one
  bool operator==(const StoredValue& o) const { return type == o.type && data == o.data; }
};
std::ostream& operator<<(std::ostream& os, const StoredValue& v);

struct Registry {
  // Every fresh profile has the Run key.
  Registry();

  std::map<std::string, std::map<std::string, StoredValue, NoCaseLess>, NoCaseLess> keys;

  struct OpenKey {
    std::string path;
    uint32_t access;
  };
  std::map<uint32_t, OpenKey> open;  // handles not yet closed
  uint32_t nextHandle = 0x2000;

  // Injected failures: the result of opening a key by its path; of any set or delete call.
  std::map<std::string, int32_t, NoCaseLess> openFails;
  std::optional<int32_t> setFails;
  std::optional<int32_t> deleteFails;
  // Runs at each RegQueryValueExA before it answers, with `withData` false for a size query: lets
  // a test be another program that changes the value between the two queries of a read.
  std::function<void(const std::string& name, bool withData)> beforeQuery;

  // The test's own view, beside the calls.
  void Set(const std::string& keyPath, const std::string& name, uint32_t type, std::string data);
  const StoredValue* Get(const std::string& keyPath, const std::string& name) const;
};

}  // namespace quorvel::fake
