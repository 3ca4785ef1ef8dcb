#pragma once
// Numbers typed or stored as text, and their conversion to the program's integer widths.

#include <cstdint>

#include "platform/text.h"

namespace quorvel {

// The value of the longest leading decimal number of the text, after leading blanks: an
// optional sign, digits, at most one period as the decimal point whatever the locale. A text
// that does not begin with a number gives 0.
double ValueOfText(TextView text);

// The nearest integer, an exact half to the even neighbour; kErrOverflow outside the width.
int16_t ToInteger16(double value);
int32_t ToInteger32(double value);

}  // namespace quorvel
