#include "options/frm_options.h"

#include <string>

#include "history/history_list.h"
#include "platform/errors.h"
#include "platform/message_box.h"
#include "platform/settings.h"
#include "shell/frm_main.h"
#include "shell/start_up.h"
#include "platform/value_of_text.h"
#include "startup/run_key.h"

namespace quorvel {

namespace {
void Form_Load();
void cmdOK_Click();
void cmdCancel_Click();

FormLayout OptionsLayout() {
  using enum ControlKind;
  // The Images group and the numbering option belong to features the program does not have:
  // present, disabled, and touched by no code.
  // clang-format off
  return FormLayout{
      "frmOptions", u"Options", 2820, 3750, /*controlBox=*/true,
      {
          // kind, name, caption, left, top, width, height, tab index, and the optional columns
          {kFrame,         "Frame1",       u"Images",                           120,  120, 2535, 1455,  0, {.flags = kDisabled}},
          {kCheckBox,      "Check2",       u"Remember images",                  120,  360, 1695,  195,  1, {.flags = kDisabled, .container = "Frame1"}},
          {kCheckBox,      "Check3",       u"Show preview",                     240,  720, 1335,  195,  2, {.flags = kDisabled, .container = "Frame1"}},
          {kCheckBox,      "Check4",       u"Limit images to",                  240, 1080, 1335,  195,  3, {.flags = kDisabled, .container = "Frame1"}},
          {kTextBox,       "Text1",        u"",                                1680, 1080,  375,  195,  4, {.flags = kDisabled, .container = "Frame1"}},
          {kLabel,         "Label2",       u"K",                               2160, 1080,  105,  195, 11, {.flags = kDisabled | kAutoSize, .container = "Frame1"}},
          {kCheckBox,      "chkNumber",    u"&Number the items on the menu",    120, 1800, 2535,  195,  5, {.flags = kDisabled}},
          {kCheckBox,      "chkClearClip", u"&Clear Clipboard option on menu",  120, 2160, 2535,  195,  6},
          {kCheckBox,      "chkLoad",      u"&Load Quorvel on startup",         120, 2520, 2535,  195,  7},
          {kLabel,         "Label1",       u"Maximum number of items:",         120, 2880, 1860,  195, 12, {.flags = kAutoSize}},
          {kTextBox,       "txtItems",     u"",                                2040, 2880,  375,  195,  8, {.maxLength = 3}},
          {kCommandButton, "cmdOK",        u"&OK",                              240, 3240,  975,  375,  9, {.flags = kDefaultButton}},
          {kCommandButton, "cmdCancel",    u"&Cancel",                         1560, 3240,  975,  375, 10, {.flags = kCancelButton}},
      }};
  // clang-format on
}

FormEvents OptionsEvents() {
  FormEvents e;
  e.load = Form_Load;
  e.click["cmdOK"] = cmdOK_Click;
  e.click["cmdCancel"] = cmdCancel_Click;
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
  saved = Save(kMaxItemsKey, typed) && saved;  // as typed: blanks, letters, fractions and all
  ApplyMaxItems(ToInteger16(value));
  if (!saved) MsgBox(kSettingsNotSavedMessage, kMbOk + kMbIconExclamation, kAppTitle);
  form.Unload();
}

void cmdCancel_Click() { frmOptions().Unload(); }
}  // namespace

Form& frmOptions() {
  static Form form(OptionsLayout(), OptionsEvents());
  return form;
}

void mnuOptions_Click() { frmOptions().Show(ShowMode::kModal); }

}  // namespace quorvel
