#pragma once
// The forms of a path that the start-with-Windows value is written in and compared in.

#include "platform/text.h"

namespace quorvel {

// The path ending in "\": unchanged when its trimmed form ends in one already; otherwise without
// its trailing spaces, followed by "\".
Text AddBackslash(Text path);
// The part of the text before its first NUL.
Text TrimAtNull(Text text);
// Without spaces at either end, upper-cased.
Text UpperTrim(Text text);
// The short (8.3) form of an existing path; kErrFileNotFound when the system gives none.
Text ShortPathOf(Text path);
// Every component spelled as the file system stores it; the drive part is kept as given. The
// empty text as soon as a component does not exist.
Text LongPathOf(Text path);

}  // namespace quorvel
