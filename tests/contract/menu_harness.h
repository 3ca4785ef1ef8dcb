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
// At the next PopupMenu, the user presses Enter and nothing else: the line the menu opened
// highlighted is chosen.
void UserPressesEnterInNextPopup();

// How the user asks for a line's own menu.
enum class OwnMenuBy { kAppsKey, kShiftF10, kRightClick };

// At the next PopupMenu of `menu`, the user highlights visible line `line` with the keyboard (or
// points at it, for the right click) and asks for its own menu, chooses the own menu's line
// `ownLine` there (nullopt: Escape), and dismisses the menu once it shows again.
void UserUsesOwnMenuInNextPopup(const Menu& menu, std::size_t line, OwnMenuBy by,
                                std::optional<std::size_t> ownLine);
// At the next PopupMenu of `menu`, the user highlights visible line `line`, presses Delete, and
// dismisses the menu once it shows again.
void UserPressesDeleteInNextPopup(const Menu& menu, std::size_t line);

}  // namespace quorvel::harness
