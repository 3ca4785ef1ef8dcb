#pragma once
// The one notice of the first start: a program with no window that the shell may tuck its icon
// away looks as if it never started.

#include "platform/text.h"

namespace quorvel {

constexpr char16_t kWelcomeShownKey[] = u"Welcome Shown";
constexpr char16_t kWelcomeTitle[] = u"Quorvel is running";

// The balloon's text; it names the hotkey when one is registered.
Text WelcomeText();
// Shows the balloon from the tray icon unless it was shown before for this user, and remembers
// that it was shown once the shell took it.
void ShowWelcomeOnce();

}  // namespace quorvel
