#include "platform/fake/fake.h"
#include "platform/keyboard.h"

namespace quorvel::keyboard {

TypingTarget FrontWindow() { return fake::state().front; }

bool PasteInto(const TypingTarget& target) {
  fake::State& s = fake::state();
  if (!target.window || s.frontGone || s.frontElevated) return false;
  s.pastes.push_back(fake::PasteRecord{target.window, s.clipboard.text});
  s.events.push_back("paste");
  return true;
}

void BeginHotkeyMenu(const Hotkey&) { fake::state().events.push_back("menu keys watched"); }

void EndHotkeyMenu() {}

void HoldTyping() {
  if (fake::state().typingHeld) return;
  fake::state().typingHeld = true;
  fake::state().events.push_back("typing held");
}

void ReleaseTyping() {
  if (!fake::state().typingHeld) return;
  fake::state().typingHeld = false;
  fake::state().events.push_back("typing released");
}

void GiveFocusBack(const TypingTarget& target) {
  fake::State& s = fake::state();
  if (!target.window || s.frontGone) return;
  s.focusGivenBack.push_back(target.window);
  s.events.push_back("focus given back");
}

void CloseMenu() { fake::state().menuClosedByProgram = true; }

}  // namespace quorvel::keyboard
