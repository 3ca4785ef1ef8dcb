#pragma once
// The window the user is typing into, and a paste into it as the user would make one.

#include <cstdint>
#include <optional>

#include "platform/handle.h"
#include "platform/screen_point.h"

namespace quorvel::keyboard {

struct TypingTarget {
  WindowHandle window;  // the window in front; none when there is none
  // Just below the text caret, when the system can tell where the caret is.
  std::optional<ScreenPoint> caret;
};

// The window in front and its caret, as they are now.
TypingTarget FrontWindow();

// Brings the window to the front, lets go of the modifier keys that are still held, then presses
// Ctrl+V. False, and nothing pressed, when the window is gone or runs with higher rights than
// this program, so that input from here cannot reach it.
bool PasteInto(const TypingTarget& target);

}  // namespace quorvel::keyboard
