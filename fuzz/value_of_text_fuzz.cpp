// Arbitrary stored or typed texts through the number conversion and the stored maximum.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/errors.h"
#include "shell/start_up.h"
#include "platform/value_of_text.h"

using namespace quorvel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Text text(reinterpret_cast<const char16_t*>(data), size / 2);
  double value = ValueOfText(text);
  if (std::isnan(value)) std::abort();
  try {
    int16_t n = ToInteger16(value);
    if (std::fabs(value - n) > 0.5) std::abort();
  } catch (const RuntimeError& e) {
    if (e.number() != kErrOverflow || std::fabs(value) < 32767) std::abort();
  }
  int16_t max = MaxItemsFromSetting(text);
  if (max < 1 || max > 100) std::abort();
  return 0;
}
