#pragma once
// Lets a test stand the program's file in a place it made, where the test program is not.

#include "platform/text.h"

namespace quorvel::win32 {

// From now on the application reports this folder and name; an empty folder brings back the
// running program's own.
void SetAppLocationForTest(Text folder, Text exeName);

}  // namespace quorvel::win32
