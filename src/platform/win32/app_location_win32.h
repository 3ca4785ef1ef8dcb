#pragma once
// The running program's file; and a way for a test to stand it in a place it made, where the
// test program is not.

#include "platform/text.h"

namespace quorvel::win32 {

// The full path of the running program's file, in the form it was started with.
Text ModulePath();

// From now on the application reports this folder and name; an empty folder brings back the
// running program's own.
void SetAppLocationForTest(Text folder, Text exeName);

}  // namespace quorvel::win32
