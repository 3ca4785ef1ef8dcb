#pragma once
// The user at a pop-up menu, for the menu contract suite: the fake harness scripts the choice,
// the Win32 one presses the keys a person would once the real menu is open.

#include <cstddef>
#include <optional>

#include "platform/menu.h"

namespace quorvel::harness {

// At the next PopupMenu of `menu`, the user chooses its visible line `line`, or dismisses the
// menu with nullopt.
void UserChoosesInNextPopup(const Menu& menu, std::optional<std::size_t> line);

}  // namespace quorvel::harness
