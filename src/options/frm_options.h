#pragma once
// The Options dialog: the maximum number of history entries, whether the command menu offers
// Clear Clipboard, whether Quorvel starts with Windows, whether the history menu numbers its
// entries, the hotkey that opens it, and what it does with images. Nothing changes before OK.

#include "platform/forms.h"

namespace quorvel {

// The Options dialog, loaded anew by each opening.
Form& frmOptions();

// The command menu's "&Options...": shows the Options dialog, modal; returns when it has closed.
void mnuOptions_Click();

constexpr char16_t kRunValueQuestion[] =
    u"The registry entry that loads Quorvel is currently pointing to a different program (an old "
    u"copy of Quorvel?).\r\nWould you like to update it to point to Quorvel?";
constexpr char16_t kMaxItemsRangeMessage[] =
    u"The maximum number of items must be between 1 and 100";
constexpr char16_t kImageLimitRangeMessage[] = u"The image limit must be between 1 and 9999 K";
constexpr char16_t kHotkeyModifierMessage[] = u"A hotkey needs Ctrl, Alt or Win.";
Text HotkeyInUseMessage(TextView hotkey);
// OK with the box untouched, while the stored combination is still held by another program.
Text HotkeyKeptMessage(TextView hotkey);
constexpr char16_t kHotkeyUnnamedMessage[] =
    u"This key cannot be used in a hotkey. Please choose another.";
constexpr char16_t kSettingsNotSavedMessage[] =
    u"Quorvel could not save its settings. The changes apply until Quorvel is closed.";

}  // namespace quorvel
