#include "platform/value_of_text.h"

#include <charconv>
#include <cmath>
#include <string>

#include "platform/errors.h"

namespace quorvel {

double ValueOfText(TextView text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == u' ' || text[i] == u'\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) negative = text[i++] == u'-';
  std::string number;
  bool period = false;
  bool digits = false;
  for (; i < text.size(); ++i) {
    char16_t c = text[i];
    if (c >= u'0' && c <= u'9') {
      digits = true;
    } else if (c == u'.' && !period) {
      period = true;
    } else {
      break;
    }
    number += static_cast<char>(c);
  }
  if (!digits) return 0;
  if (number.back() == '.') number.pop_back();
  if (number.front() == '.') number.insert(number.begin(), '0');
  double value = 0;
  // from_chars reads the same digits in every locale; a number too large for a double is
  // infinite, which every conversion below reports as an overflow.
  auto result = std::from_chars(number.data(), number.data() + number.size(), value);
  if (result.ec == std::errc::result_out_of_range) value = HUGE_VAL;
  return negative ? -value : value;
}

namespace {
double Nearest(double value) {
  // Half to even, whatever rounding mode the process runs in.
  double floor = std::floor(value);
  double diff = value - floor;
  if (diff < 0.5) return floor;
  if (diff > 0.5) return floor + 1;
  return std::fmod(floor, 2.0) == 0 ? floor : floor + 1;
}
}  // namespace

int16_t ToInteger16(double value) {
  double n = Nearest(value);
  if (!(n >= -32768.0 && n <= 32767.0)) throw RuntimeError(kErrOverflow);
  return static_cast<int16_t>(n);
}

int32_t ToInteger32(double value) {
  double n = Nearest(value);
  if (!(n >= -2147483648.0 && n <= 2147483647.0)) throw RuntimeError(kErrOverflow);
  return static_cast<int32_t>(n);
}

}  // namespace quorvel
