#include "options/frm_options.h"

#include <string>

#include "history/history_list.h"
#include "history/image_settings.h"
#include "history/kept_history.h"
#include "history/menu_numbers.h"
#include "platform/errors.h"
#include "platform/message_box.h"
#include "platform/settings.h"
#include "shell/frm_main.h"
#include "shell/keyboard_flow.h"
#include "shell/start_up.h"
#include "platform/value_of_text.h"
#include "startup/run_key.h"

namespace quorvel {

namespace {
void Form_Load();
void cmdOK_Click();
void cmdCancel_Click();
void EnableImageControls();

// What Form_Load put in the hotkey box: OK compares with it to tell an untouched box.
Text loadedHotkeyText;

FormLayout OptionsLayout() {
  using enum ControlKind;
  // The Images group's inner controls start disabled: they come alive with "Remember images".
  // clang-format off
  return FormLayout{
      "frmOptions", u"Options", 2820, 4830, /*controlBox=*/true,
      {
          // kind, name, caption, left, top, width, height, tab index, and the optional columns
          {kFrame,         "Frame1",       u"Images",                           120,  120, 2535, 1455,  0},
          {kCheckBox,      "Check2",       u"&Remember images",                 120,  360, 1695,  195,  1, {.container = "Frame1"}},
          {kCheckBox,      "Check3",       u"Show pre&view",                    240,  720, 1335,  195,  2, {.flags = kDisabled, .container = "Frame1"}},
          {kCheckBox,      "Check4",       u"Li&mit images to",                 240, 1080, 1335,  195,  3, {.flags = kDisabled, .container = "Frame1"}},
          // Wider than the three digits of the maximum's box: 375 showed "409" of "4096".
          {kTextBox,       "Text1",        u"",                                1605, 1080,  495,  195,  4, {.flags = kDisabled, .container = "Frame1", .maxLength = 4}},
          {kLabel,         "Label2",       u"K",                               2160, 1080,  105,  195, 15, {.flags = kDisabled | kAutoSize, .container = "Frame1"}},
          {kCheckBox,      "chkNumber",    u"&Number the items on the menu",    120, 1800, 2535,  195,  5},
          {kCheckBox,      "chkClearClip", u"&Clear Clipboard option on menu",  120, 2160, 2535,  195,  6},
          {kCheckBox,      "chkLoad",      u"&Load Quorvel on startup",         120, 2520, 2535,  195,  7},
          {kLabel,         "Label1",       u"Maximum number of items:",         120, 2880, 1860,  195, 16, {.flags = kAutoSize}},
          {kTextBox,       "txtItems",     u"",                                2040, 2880,  375,  195,  8, {.maxLength = 3}},
          // The label stands right before the box in tab order: its access key moves there. The
          // box is taller than a text box: it draws its combination lower, and 195 cut it off; it
          // reaches the right edge of the rows above, since "Control + Alt + V" overran 1215.
          {kLabel,         "lblHotkey",    u"History &hotkey:",                 120, 3240, 1095,  195,  9, {.flags = kAutoSize}},
          {kHotKey,        "hkyHistory",   u"",                                1320, 3240, 1335,  255, 10},
          {kCheckBox,      "chkKeep",      u"&Keep history when Quorvel ends",  120, 3600, 2535,  195, 11},
          {kCheckBox,      "chkPower",     u"Save &power while idle",           120, 3960, 2535,  195, 12},
          {kCommandButton, "cmdOK",        u"&OK",                              240, 4320,  975,  375, 13, {.flags = kDefaultButton}},
          {kCommandButton, "cmdCancel",    u"&Cancel",                         1560, 4320,  975,  375, 14, {.flags = kCancelButton}},
      }};
  // clang-format on
}

FormEvents OptionsEvents() {
  FormEvents e;
  e.load = Form_Load;
  e.click["cmdOK"] = cmdOK_Click;
  e.click["cmdCancel"] = cmdCancel_Click;
  e.click["Check2"] = EnableImageControls;
  e.click["Check4"] = EnableImageControls;
  // The title bar's close button runs none of them: it only unloads the dialog.
  return e;
}

bool Save(TextView key, TextView value) {
  return ResumeNext([&] { SaveSetting(kSettingsApp, kSettingsSection, key, value); });
}

// Resume-next: a step that fails is skipped, and the dialog opens in any case.
void Form_Load() {
  Form& form = frmOptions();
  ResumeNext([&] {
    switch (ReadStartupState()) {
      case StartupThisProgram:
        form["chkLoad"].SetValue(kChecked);
        break;
      case StartupOtherProgram:
        if (MsgBox(kRunValueQuestion, kMbYesNo + kMbDefaultButton1, kAppTitle) ==
            MsgBoxResult::kYes) {
          form["chkLoad"].SetValue(kChecked);
        }
        break;
      case StartupNone:
        break;
    }
  });
  ResumeNext([&] {
    if (frmMain().mnuClear.Visible()) form["chkClearClip"].SetValue(kChecked);
  });
  ResumeNext([&] { form["txtItems"].SetText(FromUtf8(std::to_string(MaxItems))); });
  ResumeNext([&] {
    if (NumberItems) form["chkNumber"].SetValue(kChecked);
  });
  ResumeNext([&] {
    // A stored combination that another program held at start shows all the same.
    std::optional<Hotkey> shown = HistoryHotkey ? HistoryHotkey : ParseHotkey(StoredHotkeyText);
    loadedHotkeyText = shown ? HotkeyText(*shown) : Text();
    form["hkyHistory"].SetText(loadedHotkeyText);
  });
  ResumeNext([&] {
    if (SavePower) form["chkPower"].SetValue(kChecked);
  });
  ResumeNext([&] {
    form["Check2"].SetValue(RememberImages ? kChecked : kUnchecked);
    form["Check3"].SetValue(ShowPreview ? kChecked : kUnchecked);
    form["Check4"].SetValue(LimitImages ? kChecked : kUnchecked);
    form["Text1"].SetText(ImageLimitText);
    EnableImageControls();
  });
  ResumeNext([&] {
    if (KeepHistory) form["chkKeep"].SetValue(kChecked);
  });
}

// What only matters while images are remembered waits for "Remember images"; the limit's box
// waits for "Limit images to" too.
void EnableImageControls() {
  Form& form = frmOptions();
  const bool remember = form["Check2"].Value() == kChecked;
  const bool limit = remember && form["Check4"].Value() == kChecked;
  form["Check3"].SetEnabled(remember);
  form["Check4"].SetEnabled(remember);
  form["Label2"].SetEnabled(remember);
  form["Text1"].SetEnabled(limit);
}

void cmdOK_Click() {
  Form& form = frmOptions();
  Text typed = form["txtItems"].GetText();
  // The range is checked on the value itself, before rounding: 0.5 fails, 1.5 passes.
  double value = ValueOfText(typed);
  if (value > 100 || value < 1) {
    MsgBox(kMaxItemsRangeMessage, kMbOk, kAppTitle);
    return;
  }
  const bool remember = form["Check2"].Value() == kChecked;
  const bool limit = form["Check4"].Value() == kChecked;
  const Text limitText = form["Text1"].GetText();
  const std::optional<uint32_t> limitK = ImageLimitOfText(limitText);
  if (remember && limit && !limitK) {
    MsgBox(kImageLimitRangeMessage, kMbOk, kAppTitle);
    return;
  }
  // The hotkey is taken here, before anything is saved: a combination that cannot be had keeps
  // the dialog open like a maximum out of range.
  const Text boxText = form["hkyHistory"].GetText();
  std::optional<Hotkey> hotkey = ParseHotkey(boxText);
  if (!boxText.empty() && !hotkey) {
    MsgBox(kHotkeyUnnamedMessage, kMbOk, kAppTitle);
    return;
  }
  // An untouched box while the stored combination is not registered: the stored text stays, and
  // the combination is tried once more, since the program that held it may have let it go.
  const bool keepStored =
      !HistoryHotkey && !StoredHotkeyText.empty() && boxText == loadedHotkeyText;
  bool stillInUse = false;
  if (keepStored) {
    stillInUse = hotkey && ChangeHistoryHotkey(hotkey) == HotkeyChange::kInUse;
  } else {
    switch (ChangeHistoryHotkey(hotkey)) {
      case HotkeyChange::kNeedsModifier:
        MsgBox(kHotkeyModifierMessage, kMbOk, kAppTitle);
        return;
      case HotkeyChange::kInUse:
        MsgBox(HotkeyInUseMessage(HotkeyText(*hotkey)), kMbOk, kAppTitle);
        return;
      case HotkeyChange::kDone:
        break;
    }
  }
  if (form["chkLoad"].Value() == kChecked) {
    RegisterStartup();
  } else {
    UnregisterStartup();
  }
  // A store that can't be written must not cost the user the session's changes: they are made
  // in memory all the same, and the user is told that they won't outlive this run.
  bool saved = true;
  bool showClear = form["chkClearClip"].Value() == kChecked;
  saved = Save(kClearClipboardKey, showClear ? u"Yes" : u"No") && saved;
  frmMain().mnuClear.SetVisible(showClear);
  frmMain().mnuSepClear.SetVisible(showClear);
  NumberItems = form["chkNumber"].Value() == kChecked;
  saved = Save(kNumberItemsKey, NumberItems ? u"Yes" : u"No") && saved;
  if (HistoryHotkey) {
    StoredHotkeyText = HotkeyText(*HistoryHotkey);
  } else if (!keepStored) {
    StoredHotkeyText.clear();
  }
  saved = Save(kHotkeyKey, StoredHotkeyText) && saved;
  saved = Save(kMaxItemsKey, typed) && saved;  // as typed: blanks, letters, fractions and all
  // Turning images off keeps the image entries already recorded: only new ones stop.
  RememberImages = remember;
  ShowPreview = form["Check3"].Value() == kChecked;
  LimitImages = limit;
  // A limit that the disabled box holds unchecked is stored as it stands; only a valid one
  // takes effect, now and at the next start.
  ImageLimitText = limitText;
  if (limitK) ImageLimitK = *limitK;
  saved = Save(kRememberImagesKey, RememberImages ? u"Yes" : u"No") && saved;
  saved = Save(kShowPreviewKey, ShowPreview ? u"Yes" : u"No") && saved;
  saved = Save(kLimitImagesKey, LimitImages ? u"Yes" : u"No") && saved;
  saved = Save(kImageLimitKey, limitText) && saved;
  const bool keep = form["chkKeep"].Value() == kChecked;
  saved = Save(kKeepHistoryKey, keep ? u"Yes" : u"No") && saved;
  // Back to the poll, or over to the listener, at once: no restart.
  const bool savePower = form["chkPower"].Value() == kChecked;
  saved = Save(kSavePowerKey, savePower ? u"Yes" : u"No") && saved;
  ApplySavePower(savePower);
  ApplyMaxItems(ToInteger16(value));
  // After the new maximum, so that a history that is kept is kept as the user now sees it.
  ChangeKeepHistory(keep);
  if (stillInUse) MsgBox(HotkeyKeptMessage(HotkeyText(*hotkey)), kMbOk, kAppTitle);
  if (!saved) MsgBox(kSettingsNotSavedMessage, kMbOk + kMbIconExclamation, kAppTitle);
  form.Unload();
}

void cmdCancel_Click() { frmOptions().Unload(); }
}  // namespace

Text HotkeyInUseMessage(TextView hotkey) {
  return u"The hotkey " + Text(hotkey) + u" is in use by another program. Please choose another.";
}

Text HotkeyKeptMessage(TextView hotkey) {
  return u"The hotkey " + Text(hotkey) +
         u" is in use by another program. It stays saved, and Quorvel tries it again at its next "
         u"start.";
}

Form& frmOptions() {
  static Form form(OptionsLayout(), OptionsEvents());
  return form;
}

void mnuOptions_Click() { frmOptions().Show(ShowMode::kModal); }

}  // namespace quorvel
