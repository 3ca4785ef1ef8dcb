#pragma once
// The window the user is typing into, and a paste into it as the user would make one.

#include <cstdint>
#include <optional>

#include "platform/handle.h"
#include "platform/hotkey.h"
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

// Around the menu that `hotkey` opens. While it is open, the hotkey pressed again, or a lone Alt,
// closes it, and the hotkey's modifiers never reach it (an Alt there would close it before the
// hotkey's key arrived).
void BeginHotkeyMenu(const Hotkey& hotkey);
void EndHotkeyMenu();

// From the choice of an entry until its paste is done, the keys the user types are held back,
// so that they land after the pasted text, in the order typed, and never combine with the
// paste's Ctrl. ReleaseTyping sends them on to the window in front (nothing when none were held).
void HoldTyping();
void ReleaseTyping();

// After a menu that pasted nothing: the target comes to the front again, so that the next key
// reaches it, unless the user has put another window in front meanwhile. Keys typed since the
// menu closed, which came to this program, are sent on to it. Returns once it is in front, or
// after a short while.
void GiveFocusBack(const TypingTarget& target);

// Closes the pop-up menu that is open, as Escape would.
void CloseMenu();

}  // namespace quorvel::keyboard
