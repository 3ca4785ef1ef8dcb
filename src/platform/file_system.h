#pragma once
// The file-system queries behind the program's path forms.

#include <cstdint>

#include "platform/text.h"

namespace quorvel {

// Attribute bits of a directory entry, as the lookup's mask takes them.
constexpr int32_t kAttrNormal = 0;
constexpr int32_t kAttrHidden = 2;
constexpr int32_t kAttrSystem = 4;
constexpr int32_t kAttrDirectory = 16;

// The short (8.3) form of an existing path, in the system's ANSI code page. Gives its length and
// leaves it NUL-ended in the buffer; 0 when the path cannot be shortened (it names nothing, or
// is no valid path); and, when the buffer is too small, the size needed with the NUL, leaving
// the buffer as it was. A component that is a valid 8.3 name already keeps the spelling given.
uint32_t GetShortPathNameA(const char* longPath, char* buffer, uint32_t bufferSize);

// The name of the entry that `path` names, spelled as the file system stores it (the last
// component alone, in its long form), or the empty text when nothing matches. Plain files, also
// read-only or archived ones, always match; a directory, a hidden or a system entry matches
// only when `attributeMask` holds its bit. A path that ends in "\" (a root among them) or holds
// a wildcard names no single entry and gives the empty text. Fails with a run-time error when the
// drive cannot be read at all (kErrDiskNotReady, or kErrPathFileAccess for other failures).
Text FindEntryName(TextView path, int32_t attributeMask);

}  // namespace quorvel
