#include <algorithm>

#include "platform/fake/fake.h"
#include "platform/hotkey.h"

namespace quorvel::hotkey {

bool Register(const Hotkey& hotkey) {
  fake::State& s = fake::state();
  const auto& held = s.hotkeysHeldElsewhere;
  if (s.registeredHotkey || std::find(held.begin(), held.end(), hotkey) != held.end()) return false;
  s.registeredHotkey = hotkey;
  return true;
}

void Unregister() { fake::state().registeredHotkey.reset(); }

}  // namespace quorvel::hotkey
