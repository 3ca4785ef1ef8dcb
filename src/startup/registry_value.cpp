#include "startup/registry_value.h"

#include <cstring>
#include <exception>
#include <string>

#include "platform/errors.h"
#include "platform/value_of_text.h"

namespace quorvel {

namespace {

// A text converts to a number only when it is one: blanks, a sign, digits with at most one
// decimal point, blanks. Fractions round to the even neighbour.
int32_t ToNumber(TextView text) {
  std::size_t i = 0;
  auto skipBlanks = [&] {
    while (i < text.size() && text[i] == u' ') ++i;
  };
  skipBlanks();
  if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) ++i;
  std::size_t digits = 0;
  bool point = false;
  for (; i < text.size(); ++i) {
    if (text[i] >= u'0' && text[i] <= u'9') {
      ++digits;
    } else if (text[i] == u'.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  skipBlanks();
  if (digits == 0 || i != text.size()) throw RuntimeError(kErrTypeMismatch);
  return ToInteger32(ValueOfText(text));
}

Text ToText(const RegValue& value) {
  if (const Text* text = std::get_if<Text>(&value)) return *text;
  if (const int32_t* number = std::get_if<int32_t>(&value))
    return FromUtf8(std::to_string(*number));
  return Text();
}

int32_t ToDword(const RegValue& value) {
  if (const Text* text = std::get_if<Text>(&value)) return ToNumber(*text);
  if (const int32_t* number = std::get_if<int32_t>(&value)) return *number;
  return 0;
}

}  // namespace

int32_t RegWriteValue(RegKey key, TextView name, uint32_t type, const RegValue& value) {
  std::string ansiName = ToAnsi(name);
  if (type == kRegSz) {
    std::string data = ToAnsi(ToText(value));
    data += '\0';
    return RegSetValueExA(key, ansiName.c_str(), 0, kRegSz,
                          reinterpret_cast<const uint8_t*>(data.data()),
                          static_cast<uint32_t>(data.size()));
  }
  if (type == kRegDword) {
    int32_t number = ToDword(value);
    uint8_t bytes[4];
    std::memcpy(bytes, &number, 4);
    return RegSetValueExA(key, ansiName.c_str(), 0, kRegDword, bytes, 4);
  }
  return kErrorSuccess;
}

int32_t RegReadValue(RegKey key, TextView name, RegValue& value) {
  std::string ansiName = ToAnsi(name);
  uint32_t type = 0;
  uint32_t size = 0;
  int32_t result = RegQueryValueExA(key, ansiName.c_str(), nullptr, &type, nullptr, &size);
  if (result != kErrorSuccess) return result;
  // From here on a failure of our own ends the read quietly with the last code the system gave.
  try {
    if (type == kRegSz) {
      std::string buffer(size, '\0');
      result = RegQueryValueExA(key, ansiName.c_str(), nullptr, &type,
                                reinterpret_cast<uint8_t*>(buffer.data()), &size);
      if (result != kErrorSuccess) {
        value = RegValue();
        return result;
      }
      if (size >= 1) {
        buffer.resize(size);
        // Only a NUL is the end mark: a text stored without one by another program reads whole.
        if (buffer.back() == '\0') buffer.pop_back();
        value = FromAnsi(buffer);
      }
      return result;
    }
    if (type == kRegDword) {
      uint8_t bytes[4] = {0, 0, 0, 0};
      uint32_t four = 4;
      result = RegQueryValueExA(key, ansiName.c_str(), nullptr, &type, bytes, &four);
      if (result != kErrorSuccess) return result;
      int32_t number = 0;
      std::memcpy(&number, bytes, 4);
      value = number;
      return result;
    }
    return kResultUnsupportedType;
  } catch (const std::exception&) {
    return result;
  }
}

}  // namespace quorvel
