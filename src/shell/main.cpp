#include "history/history_list.h"
#include "platform/app.h"
#include "shell/frm_main.h"
#include "shell/tray_icon.h"

namespace quorvel::app {

void ProgramMain() {
  SetUnhandledErrorCleanup(RemoveTrayIcon);
  MaxItems = kDefaultMaxItems;
  AddTrayIcon();
}

}  // namespace quorvel::app
