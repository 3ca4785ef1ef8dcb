#pragma once
// Where the running program's file stands.

#include "platform/text.h"

namespace quorvel::app {

// The folder of the program's file, without a trailing "\" unless it is a drive's root.
Text Folder();
// The file name of the program without its extension.
Text ExeName();

}  // namespace quorvel::app
