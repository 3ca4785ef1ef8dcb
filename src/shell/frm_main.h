#pragma once
// The hidden host window: the tray icon's callbacks, the poll timer and the two pop-up menus.

#include <cstdint>

#include "history/history_host.h"
#include "platform/host_window.h"
#include "platform/menu.h"

namespace quorvel {

struct FrmMain final : HistoryHost {
  FrmMain();
  ~FrmMain();
  FrmMain(const FrmMain&) = delete;
  FrmMain& operator=(const FrmMain&) = delete;

  MenuItemArray& HistoryItems() override { return mnuItemL; }
  MenuItemArray& PinnedItems() override { return mnuPinL; }
  void ShowPinSeparator(bool shown) override { mnuSepPin.SetVisible(shown); }
  void ShowTip(Text tip) override;
  void ShowFirstTip() override;

  // The history menu: the pinned entries and their separator line, then the history.
  MenuItemArray mnuPinL;
  MenuItem mnuSepPin;
  MenuItemArray mnuItemL;
  Menu mnuBarL{u"Left"};

  // The command menu, in this order.
  MenuItem mnuClear;
  MenuItem mnuSepClear;
  MenuItem mnuAbout;
  MenuItem mnuOptions;
  MenuItem mnuExit;
  Menu mnuBarR{u"Right"};

  int16_t InPopup = 0;  // -1 while a callback is being dispatched
  int32_t TrayMessage = 0;

  HostWindow window;  // last: its timer starts once the menus exist
};

// The one host window, created by the first reference to it.
FrmMain& frmMain();
bool FrmMainExists();

void picHook_MouseMove(int16_t Button, int16_t Shift, float X, float Y);
void Form_QueryUnload(int16_t& Cancel, int16_t UnloadMode);
void mnuClear_Click();
void mnuExit_Click();

// "Save Power": the setting as chosen, off at first.
extern bool SavePower;
// Takes the setting and replaces the poll by the system's notice of each clipboard change (on),
// or goes back to the poll (off). Gives whether the listener is on: a refused registration
// leaves the poll running, silently.
bool ApplySavePower(bool on);
// With the listener on: a clipboard change, and the retry after a tick that left the watcher
// unsettled, run the poll's tick.
void frmMain_ClipboardUpdate();
void RetryTimer_Timer();

// Forgets the host window and the program's globals; for tests, which run many programs in one
// process.
void ResetProgramState();

}  // namespace quorvel
