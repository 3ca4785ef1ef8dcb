#pragma once
// A system-wide key combination that reaches the host window wherever the user is typing, and the
// text that names it in the settings and on screen: "Ctrl+Alt+V".

#include <cstdint>
#include <optional>

#include "platform/text.h"

namespace quorvel {

// The modifiers, added together; the values are the system's own.
enum HotkeyModifier : uint32_t {
  kHotkeyAlt = 1,
  kHotkeyCtrl = 2,
  kHotkeyShift = 4,
  kHotkeyWin = 8,
};

struct Hotkey {
  uint32_t modifiers = 0;
  uint32_t key = 0;  // the key's virtual-key code
  bool operator==(const Hotkey& o) const { return modifiers == o.modifiers && key == o.key; }
  bool operator!=(const Hotkey& o) const { return !(*this == o); }
  // Shift alone would take a capital letter away from every program.
  bool HasCommandModifier() const {
    return (modifiers & (kHotkeyCtrl | kHotkeyAlt | kHotkeyWin)) != 0;
  }
};

// "Ctrl+Alt+Shift+Win+" in that order, then the key's name: a US keyboard's name, or "Key 226" by
// its virtual-key number for a key without one. The empty text for no key, or a modifier key.
Text HotkeyText(const Hotkey& hotkey);
// The combination a text names, modifiers in any order and any case; nullopt for the empty text,
// an unknown name, a modifier named twice or no key.
std::optional<Hotkey> ParseHotkey(TextView text);

namespace hotkey {
// Registers the program's one hotkey on the host window, replacing none: false when another
// program (or this one) holds the combination already.
bool Register(const Hotkey& hotkey);
// Gives the program's hotkey back; nothing when none is registered.
void Unregister();
}  // namespace hotkey

}  // namespace quorvel
