#include "startup/path_forms.h"

#include <string>

#include "platform/errors.h"
#include "platform/file_system.h"

namespace quorvel {

namespace {

constexpr uint32_t kShortPathBufferSize = 300;
constexpr int32_t kAnyEntry = kAttrDirectory + kAttrSystem + kAttrHidden;

// The 1-based position of `c` at or after `start`, or 0. Positions are 16-bit: one that cannot
// be held is an overflow, however long the text.
int16_t InStr(std::size_t start, TextView text, char16_t c) {
  if (start > text.size()) return 0;
  std::size_t found = text.find(c, start - 1);
  if (found == TextView::npos) return 0;
  if (found + 1 > INT16_MAX) throw RuntimeError(kErrOverflow);
  return static_cast<int16_t>(found + 1);
}

// Both sides of every comparison pass through here, so the mapping need only be the same for
// both: ASCII and the letters of the Western, Central European, Greek and Cyrillic code pages.
char16_t UpperCase(char16_t c) {
  if (c >= u'a' && c <= u'z') return c - 0x20;
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 0x20;  // Latin-1
  if (c == 0xFF) return 0x178;                               // ÿ
  if (c >= 0x100 && c <= 0x17F) {                            // Latin Extended-A, in pairs
    bool oddUpper = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
    if (c == 0x131 || c == 0x138 || c == 0x149 || c == 0x17F) return c;
    if (oddUpper ? (c % 2 == 0) : (c % 2 == 1)) return c - 1;
    return c;
  }
  if (c >= 0x3B1 && c <= 0x3C9 && c != 0x3C2) return c - 0x20;  // Greek
  if (c >= 0x430 && c <= 0x44F) return c - 0x20;                // Cyrillic
  if (c >= 0x450 && c <= 0x45F) return c - 0x50;
  return c;
}

}  // namespace

Text AddBackslash(Text path) {
  Text trimmed = Trim(path);
  if (!trimmed.empty() && trimmed.back() == u'\\') return path;
  return TrimRight(path) + u"\\";
}

Text TrimAtNull(Text text) {
  int16_t p = InStr(1, text, u'\0');
  if (p == 0) return text;
  return Left(text, p - 1);
}

Text UpperTrim(Text text) {
  Text out = Trim(text);
  for (char16_t& c : out) c = UpperCase(c);
  return out;
}

Text ShortPathOf(Text path) {
  std::string buffer(kShortPathBufferSize, '\0');
  // Any result but 0 counts: one above the buffer's size leaves the buffer as it was, and the
  // form read from it is then empty.
  if (GetShortPathNameA(ToAnsi(path).c_str(), buffer.data(), kShortPathBufferSize) == 0) {
    throw RuntimeError(kErrFileNotFound);
  }
  return TrimAtNull(FromAnsi(buffer));
}

Text LongPathOf(Text path) {
  Text working = path + u"\\";
  Text result;
  // From position 4: the separator behind the drive part belongs to no component.
  int16_t p = InStr(4, working, u'\\');
  while (p > 0) {
    Text name = FindEntryName(Left(working, p - 1), kAnyEntry);
    if (name.empty()) return Text();
    result += u"\\" + name;
    p = InStr(static_cast<std::size_t>(p) + 1, working, u'\\');
  }
  return Left(working, 2) + result;
}

}  // namespace quorvel
