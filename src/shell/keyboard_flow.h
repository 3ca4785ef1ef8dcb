#pragma once
// The history from the keyboard: a hotkey opens the history menu where the user is typing, and
// the entry chosen there is pasted into the window that was in front.

#include <cstdint>
#include <optional>

#include "platform/hotkey.h"
#include "platform/text.h"

namespace quorvel {

constexpr char16_t kNumberItemsKey[] = u"Number Items";
constexpr char16_t kHotkeyKey[] = u"Hotkey";

// The combination registered now; nullopt while there is none.
extern std::optional<Hotkey> HistoryHotkey;

// The settings' text for the hotkey, as read at start or last saved. While it is not registered
// (another program held it at start, or it names no combination) it stays as it stands: Options
// shows it and saves it back unless the user changes the box.
extern Text StoredHotkeyText;

// At start-up: the stored combination, registered when it can be. A text that names no
// combination with Ctrl, Alt or Win counts as none, and one that another program holds stays
// unregistered; neither is reported.
void RegisterStoredHotkey(TextView stored);

enum class HotkeyChange { kDone, kNeedsModifier, kInUse };
// Replaces the registered combination by `wanted` (nullopt: none). When it cannot be registered
// the old one stays registered and nothing changes.
HotkeyChange ChangeHistoryHotkey(const std::optional<Hotkey>& wanted);

// The hotkey's event on the host window.
void HistoryHotkey_Pressed();
// The history menu's click event: restores the entry, and notes the choice for a paste.
void HistoryItem_Click(int16_t Index);
// The same for the pinned entries' array.
void PinnedItem_Click(int16_t Index);

void ResetKeyboardFlow();

}  // namespace quorvel
