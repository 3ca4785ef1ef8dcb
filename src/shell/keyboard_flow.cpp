#include "shell/keyboard_flow.h"

#include <functional>

#include "history/history_list.h"
#include "platform/clipboard.h"
#include "platform/keyboard.h"
#include "shell/frm_main.h"

namespace quorvel {

std::optional<Hotkey> HistoryHotkey;

namespace {
bool hotkeyMenuOpen = false;
// Set by a restore inside a menu that the hotkey opened; a tray menu never pastes.
bool restoredForPaste = false;
}  // namespace

void RegisterStoredHotkey(TextView stored) {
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
  // The tray's guard: no menu while another menu or the Options dialog is open.
  if (form.InPopup) return;
  form.InPopup = -1;
  // Read before the menu takes the foreground away from the window the user typed in.
  keyboard::TypingTarget target = keyboard::FrontWindow();
  restoredForPaste = false;
  hotkeyMenuOpen = true;
  PopupMenu(form.mnuBarL, target.caret);
  hotkeyMenuOpen = false;
  if (restoredForPaste) keyboard::PasteInto(target);
  restoredForPaste = false;
  form.InPopup = 0;
}

namespace {
void RestoreForPaste(const std::function<void()>& restore) {
  uint32_t before = clipboard::SequenceNumber();
  restore();
  // A restore that a busy clipboard refused has beeped; pasting would put in whatever the
  // clipboard held before.
  if (hotkeyMenuOpen && clipboard::SequenceNumber() != before) restoredForPaste = true;
}
}  // namespace

void HistoryItem_Click(int16_t Index) {
  RestoreForPaste([Index] { mnuItemL_Click(Index); });
}

void PinnedItem_Click(int16_t Index) {
  RestoreForPaste([Index] { mnuPinL_Click(Index); });
}

void ResetKeyboardFlow() {
  HistoryHotkey.reset();
  hotkeyMenuOpen = false;
  restoredForPaste = false;
}

}  // namespace quorvel
