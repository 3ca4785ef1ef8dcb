#include "shell/welcome.h"

#include "platform/errors.h"
#include "platform/settings.h"
#include "shell/keyboard_flow.h"
#include "shell/start_up.h"
#include "shell/tray_icon.h"

namespace quorvel {

Text WelcomeText() {
  Text first = HistoryHotkey ? u"Click this icon, or press " + HotkeyText(*HistoryHotkey) +
                                   u" where you type, for the texts you copy."
                             : Text(u"Click this icon for the texts you copy.");
  return first + u" Right-click it for Options.";
}

void ShowWelcomeOnce() {
  if (GetSetting(kSettingsApp, kSettingsSection, kWelcomeShownKey, u"") == u"Yes") return;
  // A shell that took no balloon (its icon not added yet at logon) showed nothing: the next start
  // tries again.
  if (!ShowTrayBalloon(kWelcomeTitle, WelcomeText())) return;
  try {
    SaveSetting(kSettingsApp, kSettingsSection, kWelcomeShownKey, u"Yes");
  } catch (const RuntimeError&) {
    // A store that cannot be written costs the user the same notice at the next start, no more.
  }
}

}  // namespace quorvel
