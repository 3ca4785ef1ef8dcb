// Arbitrary stored bytes, types and sizes read back through RegReadValue: it never raises, and
// its result and holder agree.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/fake/fake.h"
#include "startup/registry_value.h"

using namespace quorvel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  static bool ready = [] {
    fake::Reset();
    return true;
  }();
  (void)ready;
  // The first byte picks a type, mostly the two that are read; the second whether the value
  // changes between the two queries.
  const uint32_t types[] = {kRegSz, kRegSz, 4, 4, kRegExpandSz, 7, 0, 3, 11};
  uint32_t type = types[data[0] % (sizeof types / sizeof types[0])];
  bool grows = (data[1] & 1) != 0;
  std::string bytes(reinterpret_cast<const char*>(data + 2), size - 2);

  fake::Registry& registry = fake::state().registry;
  registry.Set("Software\\Fuzz", "value", type, bytes);
  registry.beforeQuery = nullptr;
  if (grows) {
    registry.beforeQuery = [&](const std::string&, bool withData) {
      if (withData) registry.Set("Software\\Fuzz", "value", type, bytes + "more");
    };
  }
  RegKey key = 0;
  if (RegOpenKeyExA(kHkeyCurrentUser, "Software\\Fuzz", 0, kKeyQueryValue, &key) != 0) std::abort();
  RegValue value = int32_t{12345};
  int32_t result = RegReadValue(key, u"value", value);
  RegCloseKey(key);
  registry.beforeQuery = nullptr;

  if (type != kRegSz && type != 4) {
    if (result != kResultUnsupportedType || value != RegValue(int32_t{12345})) std::abort();
  }
  if (result == 0 && type == kRegSz && !bytes.empty() && !grows) {
    if (!std::holds_alternative<Text>(value)) std::abort();
    if (std::get<Text>(value).size() > bytes.size()) std::abort();
  }
  return 0;
}
