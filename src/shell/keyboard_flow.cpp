#include "shell/keyboard_flow.h"

#include "history/history_list.h"
#include "platform/keyboard.h"
#include "shell/frm_main.h"

namespace quorvel {

std::optional<Hotkey> HistoryHotkey;
Text StoredHotkeyText;

namespace {
bool hotkeyMenuOpen = false;
// Set by a restore inside a menu that the hotkey opened; a tray menu never pastes.
bool restoredForPaste = false;
}  // namespace

void RegisterStoredHotkey(TextView stored) {
  StoredHotkeyText = Text(stored);
  std::optional<Hotkey> wanted = ParseHotkey(stored);
  if (!wanted || !wanted->HasCommandModifier()) return;
  frmMain();  // the host window receives the hotkey, so it must exist first
  ChangeHistoryHotkey(wanted);
}

HotkeyChange ChangeHistoryHotkey(const std::optional<Hotkey>& wanted) {
  if (wanted && !wanted->HasCommandModifier()) return HotkeyChange::kNeedsModifier;
  if (wanted == HistoryHotkey) return HotkeyChange::kDone;
  // The old combination goes first: the system refuses one that this program already holds.
  hotkey::Unregister();
  if (wanted && !hotkey::Register(*wanted)) {
    if (HistoryHotkey) hotkey::Register(*HistoryHotkey);
    return HotkeyChange::kInUse;
  }
  HistoryHotkey = wanted;
  return HotkeyChange::kDone;
}

void HistoryHotkey_Pressed() {
  FrmMain& form = frmMain();
  // Pressed again while its menu is open, the hotkey closes the menu, as Escape does.
  if (hotkeyMenuOpen) {
    keyboard::CloseMenu();
    return;
  }
  // The tray's guard: no menu while another menu or the Options dialog is open.
  if (form.InPopup) return;
  form.InPopup = -1;
  // Read before the menu takes the foreground away from the window the user typed in.
  keyboard::TypingTarget target = keyboard::FrontWindow();
  restoredForPaste = false;
  hotkeyMenuOpen = true;
  if (HistoryHotkey) keyboard::BeginHotkeyMenu(*HistoryHotkey);
  PopupMenu(form.mnuBarL, target.caret);
  keyboard::EndHotkeyMenu();
  hotkeyMenuOpen = false;
  const bool pasted = restoredForPaste && keyboard::PasteInto(target);
  // The menu made the hidden host window the foreground one: without a paste that hands it back,
  // the next key would go nowhere and the next hotkey would take the host as its target.
  if (!pasted) keyboard::GiveFocusBack(target);
  keyboard::ReleaseTyping();
  restoredForPaste = false;
  form.InPopup = 0;
}

namespace {
void RestoreForPaste(const MenuItemArray& items, int16_t Index) {
  // Only a restore that put the entry on the clipboard is pasted: after a refused one the paste
  // would put in whatever the clipboard held before.
  // Keys typed from the choice on wait for the paste, which comes first.
  if (hotkeyMenuOpen) keyboard::HoldTyping();
  const bool put = RestoreEntry(items, Index);
  if (hotkeyMenuOpen && put) restoredForPaste = true;
}
}  // namespace

void HistoryItem_Click(int16_t Index) {
  RestoreForPaste(frmMain().mnuItemL, Index);
}

void PinnedItem_Click(int16_t Index) {
  RestoreForPaste(frmMain().mnuPinL, Index);
}

void ResetKeyboardFlow() {
  HistoryHotkey.reset();
  StoredHotkeyText.clear();
  hotkeyMenuOpen = false;
  restoredForPaste = false;
}

}  // namespace quorvel
