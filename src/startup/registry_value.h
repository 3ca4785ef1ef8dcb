#pragma once
// One named value under a registry key that the caller has opened: written and read as text
// (REG_SZ) or as a 32-bit number (REG_DWORD), with the system's result codes.

#include <cstdint>
#include <variant>

#include "platform/registry.h"
#include "platform/text.h"

namespace quorvel {

// The value holder: empty, a text, or a 32-bit signed number.
using RegValue = std::variant<std::monostate, Text, int32_t>;

// The result of reading a value of a type other than REG_SZ and REG_DWORD.
constexpr int32_t kResultUnsupportedType = -1;

// Writes the value converted to `type`: a text with its NUL, or a REG_DWORD's 4 bytes. Returns
// the system's result; 0 without writing for any other type. A value that cannot be converted
// (a text that is no number for REG_DWORD, or one beyond 32 bits) raises kErrTypeMismatch or
// kErrOverflow and writes nothing.
int32_t RegWriteValue(RegKey key, TextView name, uint32_t type, const RegValue& value);

// Reads the value into `value`, which keeps what it held unless the read gives something; a
// text that grew between the two queries makes it empty. Returns the system's result, or
// kResultUnsupportedType. Never raises.
int32_t RegReadValue(RegKey key, TextView name, RegValue& value);

}  // namespace quorvel
