#include "shell/frm_main.h"

#include <memory>

#include "history/clipboard_watcher.h"
#include "about/frm_about.h"
#include "history/history_list.h"
#include "history/image_settings.h"
#include "history/kept_history.h"
#include "history/menu_numbers.h"
#include "history/pins.h"
#include "options/frm_options.h"
#include "platform/app.h"
#include "platform/clipboard.h"
#include "platform/tray.h"
#include "shell/keyboard_flow.h"
#include "shell/start_up.h"
#include "shell/tray_icon.h"
#include "platform/value_of_text.h"

namespace quorvel {

bool SavePower = false;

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

// The pinned array's element 0 is never shown: the group has no placeholder.
MenuItemProps NoPinShown() {
  MenuItemProps p;
  p.enabled = false;
  p.visible = false;
  return p;
}

MenuItem HiddenSeparator() {
  MenuItem separator(u"-");
  separator.SetVisible(false);
  return separator;
}

bool g_listening = false;

// The listener hears only the clipboard; the poll would also look again after anything else
// that left the watcher unsettled (a failed read, a changed history), 10 ms later. The retry
// timer stands in for that next tick, and only while it is needed.
void LookAgainIfUnsettled() {
  if (!g_listening || !FrmMainExists()) return;
  FrmMain& form = frmMain();
  if (WatcherSettled()) {
    form.window.CancelRetryTimer();
  } else {
    form.window.ArmRetryTimer(kPollInterval);
  }
}

HostWindowEvents Events() {
  HostWindowEvents e;
  // The menus, the dialogs they open and the hotkey's paste may change the history.
  e.picHookMouseMove = [](int16_t button, int16_t shift, float x, float y) {
    picHook_MouseMove(button, shift, x, y);
    LookAgainIfUnsettled();
    SaveHistoryIfChanged();
  };
  e.timerTick = [] {
    Timer_Timer();
    // Only hands a change over: the writer thread seals and writes it.
    SaveHistoryIfChanged();
  };
  e.clipboardUpdate = [] {
    frmMain_ClipboardUpdate();
    SaveHistoryIfChanged();
  };
  e.retryTick = RetryTimer_Timer;
  e.sessionEnding = FinishSaving;
  e.queryUnload = Form_QueryUnload;
  e.trayRecreated = RestoreTrayIcon;
  e.hotkey = [] {
    HistoryHotkey_Pressed();
    LookAgainIfUnsettled();
  };
  e.iconChanged = TrayIcon_Changed;
  return e;
}
}  // namespace

FrmMain::FrmMain()
    : mnuPinL(NoPinShown(), PinnedItem_Click),
      mnuSepPin(HiddenSeparator()),
      mnuItemL(Placeholder(), HistoryItem_Click),
      mnuClear(u"&Clear Clipboard", mnuClear_Click),
      mnuSepClear(u"-"),
      mnuAbout(u"&About...", mnuAbout_Click),
      mnuOptions(u"&Options...", mnuOptions_Click),
      mnuExit(u"E&xit", mnuExit_Click),
      window(Events(), kPollInterval) {
  mnuPinL.SetOwnMenu(PinnedEntryMenu);
  mnuPinL.SetDeleteKey(DeletePinnedEntry);
  mnuItemL.SetOwnMenu(HistoryEntryMenu);
  mnuItemL.SetDeleteKey(DeleteHistoryEntry);
  mnuBarL.Add(mnuPinL);
  mnuBarL.Add(mnuSepPin);
  mnuBarL.Add(mnuItemL);
  mnuBarL.SetLineShaper([](std::vector<MenuLine>& lines) {
    NumberHistoryLines(lines);
    HidePreviewsUnlessShown(lines);
    // The newest entry, the one most often wanted, stands at the bottom: it opens highlighted,
    // so that it is in view also when the menu is taller than the screen.
    if (ItemCount > 0 && !lines.empty()) lines.back().highlighted = true;
  });
  for (MenuItem* item : {&mnuClear, &mnuSepClear, &mnuAbout, &mnuOptions, &mnuExit}) {
    mnuBarR.Add(*item);
  }
  SetHistoryHost(this);
}

FrmMain::~FrmMain() { SetHistoryHost(nullptr); }

void FrmMain::ShowTip(Text tip) { SetTrayTip(std::move(tip)); }

void FrmMain::ShowFirstTip() { SetTrayTip(kProductName); }

FrmMain& frmMain() {
  if (!Instance()) Instance() = std::make_unique<FrmMain>();
  return *Instance();
}

bool FrmMainExists() { return Instance() != nullptr; }

// The tray icon's callbacks arrive as mouse moves whose x, in twips, carries the shell's mouse
// message number.
void picHook_MouseMove(int16_t /*Button*/, int16_t /*Shift*/, float X, float /*Y*/) {
  FrmMain& form = frmMain();
  form.TrayMessage = ToInteger32(static_cast<double>(X) / app::TwipsPerPixelX());
  // Menus and the Options dialog run nested message loops that deliver further callbacks: no
  // second menu while one is open.
  if (form.InPopup) return;
  form.InPopup = -1;
  switch (form.TrayMessage) {
    case kWmLButtonUp:
    case kNinBalloonUserClick:  // the first start's balloon leads to the history
      PopupMenu(form.mnuBarL);
      break;
    case kWmRButtonUp: PopupMenu(form.mnuBarR); break;
    default: break;
  }
  form.InPopup = 0;
}

// Every way out leads here, whatever the reason, and none can be cancelled.
void Form_QueryUnload(int16_t& /*Cancel*/, int16_t /*UnloadMode*/) { ShutDown(); }

void mnuClear_Click() {
  ChangeClipboardOrBeep([] { clipboard::Clear(); });
}

void mnuExit_Click() { frmMain().window.Unload(); }

bool ApplySavePower(bool on) {
  SavePower = on;
  g_listening = frmMain().window.ListenToClipboard(on);
  // A tick of the poll that could not read is looked at again without waiting for a change.
  LookAgainIfUnsettled();
  return g_listening;
}

void frmMain_ClipboardUpdate() {
  Timer_Timer();
  LookAgainIfUnsettled();
}

void RetryTimer_Timer() {
  Timer_Timer();
  LookAgainIfUnsettled();
}

void ResetProgramState() {
  Instance().reset();
  ItemCount = 0;
  PinCount = 0;
  MaxItems = kDefaultMaxItems;
  HistoryChanges = 0;
  ResetClipboardWatcher();
  TrayData = {};
  NumberItems = false;
  SavePower = false;
  g_listening = false;
  ResetImageSettings();
  ResetKeptHistory();
  ResetKeyboardFlow();
}

}  // namespace quorvel
