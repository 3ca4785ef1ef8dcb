#include "platform/app.h"
#include "shell/start_up.h"
#include "shell/tray_icon.h"

namespace quorvel::app {

void ProgramMain() {
  // An error that nothing handles must not leave a dead icon in the notification area.
  SetUnhandledErrorCleanup(RemoveTrayIcon);
  StartUp();
}

}  // namespace quorvel::app
