#include "shell/start_up.h"

#include "history/history_list.h"
#include "history/image_settings.h"
#include "history/kept_history.h"
#include "platform/app.h"
#include "platform/errors.h"
#include "platform/message_box.h"
#include "platform/settings.h"
#include "history/menu_numbers.h"
#include "shell/frm_main.h"
#include "shell/keyboard_flow.h"
#include "shell/tray_icon.h"
#include "shell/welcome.h"
#include "platform/value_of_text.h"

namespace quorvel {

int16_t MaxItemsFromSetting(TextView stored) {
  // A hand-edited store must not stop the program or give the list a maximum it cannot hold.
  try {
    int16_t value = ToInteger16(ValueOfText(stored));
    if (value >= kLowestMaxItems && value <= kHighestMaxItems) return value;
  } catch (const RuntimeError& e) {
    if (e.number() != kErrOverflow) throw;
  }
  return kDefaultMaxItems;
}

void StartUp() {
  if (app::PrevInstance()) {
    MsgBox(u"Only one copy of Quorvel is allowed to run at one time.", kMbOk + kMbIconInformation,
           kAppTitle);
    app::EndProcess();
  }
  MaxItems = MaxItemsFromSetting(GetSetting(kSettingsApp, kSettingsSection, kMaxItemsKey, u"25"));
  if (GetSetting(kSettingsApp, kSettingsSection, kClearClipboardKey, u"Yes") == u"No") {
    // This first reference creates the host window.
    frmMain().mnuClear.SetVisible(false);
    frmMain().mnuSepClear.SetVisible(false);
  }
  NumberItems = GetSetting(kSettingsApp, kSettingsSection, kNumberItemsKey, u"No") == u"Yes";
  LoadImageSettings();
  RegisterStoredHotkey(GetSetting(kSettingsApp, kSettingsSection, kHotkeyKey, u""));
  if (GetSetting(kSettingsApp, kSettingsSection, kSavePowerKey, u"No") == u"Yes") {
    ApplySavePower(true);
  }
  AddTrayIcon();
  // After the icon: it shows at once, and then the tip follows the newest kept entry.
  LoadKeptHistory(GetSetting(kSettingsApp, kSettingsSection, kKeepHistoryKey, u"No") == u"Yes");
  ShowWelcomeOnce();
}

void ShutDown() {
  FinishSaving();
  RemoveTrayIcon();
  app::EndProcess();
}

}  // namespace quorvel
