#include "shell/frm_main.h"

#include <memory>

#include "history/clipboard_watcher.h"
#include "history/history_list.h"
#include "platform/app.h"
#include "shell/tray_icon.h"

namespace quorvel {

namespace {
constexpr uint32_t kPollInterval = 10;

std::unique_ptr<FrmMain>& Instance() {
  static std::unique_ptr<FrmMain> instance;
  return instance;
}

MenuItemProps Placeholder() {
  MenuItemProps p;
  p.caption = u"No items";
  p.enabled = false;
  return p;
}

HostWindowEvents Events() {
  HostWindowEvents e;
  e.picHookMouseMove = picHook_MouseMove;
  e.timerTick = Timer_Timer;
  e.queryUnload = Form_QueryUnload;
  e.trayRecreated = RestoreTrayIcon;
  return e;
}
}  // namespace

FrmMain::FrmMain()
    : mnuItemL(Placeholder(), mnuItemL_Click), window(Events(), kPollInterval) {
  mnuBarL.Add(mnuItemL);
}

FrmMain& frmMain() {
  if (!Instance()) Instance() = std::make_unique<FrmMain>();
  return *Instance();
}

bool FrmMainExists() { return Instance() != nullptr; }

void picHook_MouseMove(int16_t /*Button*/, int16_t /*Shift*/, float /*X*/, float /*Y*/) {}

void Form_QueryUnload(int16_t& /*Cancel*/, int16_t /*UnloadMode*/) {
  RemoveTrayIcon();
  app::EndProcess();
}

void ResetProgramState() {
  Instance().reset();
  ItemCount = 0;
  MaxItems = kDefaultMaxItems;
  TrayData = {};
}

}  // namespace quorvel
