#include "platform/text.h"

namespace quorvel {

// The fake's code page is Latin-1, with "?" for what it lacks.
std::string ToAnsi(TextView text) {
  std::string out;
  for (char16_t c : text) out += c < 256 ? static_cast<char>(c) : '?';
  return out;
}

Text FromAnsi(std::string_view ansi) {
  Text out;
  for (char c : ansi) out += static_cast<char16_t>(static_cast<unsigned char>(c));
  return out;
}

}  // namespace quorvel
