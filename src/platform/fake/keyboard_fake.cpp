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

}  // namespace quorvel::keyboard
