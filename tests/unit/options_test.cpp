/*
 * Tests for the options dialog, run against a fake platform state that holds the registry, files,
 * message boxes, hotkeys and an event log. Each test arranges that state, then calls ChooseOptions
 * with a lambda that acts on the form while it is open. Afterwards it checks the stored settings,
 * the startup run value, globals such as MaxItems and ItemCount, and the message boxes shown.
 * Parameterized suites cover parsing of the maximum, what OK writes, the three ways to discard,
 * refused hotkeys, and a stored hotkey that could not be registered at start. When a test expects
 * a message box, it queues the answer in msgBoxAnswers before the dialog opens.
 */
#include <gmock/gmock.h>

#include <algorithm>
#include <map>
#include <optional>

#include "history/menu_numbers.h"
#include "options/frm_options.h"
#include "platform/registry.h"
#include "shell/keyboard_flow.h"
#include "startup/run_key.h"
#include "unit/program_fixture.h"

namespace quorvel::testing {
namespace {

using ::testing::ElementsAre;

// The long and short forms of this program's path, and a second program's path. The dialog must
// treat both forms of this program's path as naming this program.
const std::string kOwnLong = "C:\\Program Files\\Quorvel\\Quorvel.exe";
const std::string kOwnShort = "C:\\PROGRA~1\\Quorvel\\Quorvel.exe";
const std::string kOther = "C:\\Tools\\Other.exe";

class OptionsTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    // Adds the other program's path as an existing file, so a run value that names it points at a
    // file that is present.
    fake::state().files.AddFile(FromAnsi(kOther));
  }

  // Returns the text of the Quorvel run value up to its first NUL, or nullopt when there is no
  // value. For example, "C:\Tools\Other.exe\0" gives "C:\Tools\Other.exe". If the data has no NUL,
  // find returns npos and substr keeps the whole string.
  static std::optional<std::string> RunValue() {
    const fake::StoredValue* v = fake::state().registry.Get(kRunKeyPath, "Quorvel");
    if (v == nullptr) return std::nullopt;
    return v->data.substr(0, v->data.find('\0'));
  }
  // Stores the text as a string value with a terminating NUL, so RunValue strips it again.
  static void SetRunValue(const std::string& text) {
    fake::state().registry.Set(kRunKeyPath, "Quorvel", kRegSz, text + '\0');
  }

  // Copies n distinct entries, "entry 1" to "entry n", so the history grows by one item per copy.
  static void Fill(int n) {
    for (int i = 1; i <= n; ++i) Copy(u"entry " + FromUtf8(std::to_string(i)));
  }
};

// Checks that every control is filled from the program's current state when the dialog opens, and
// that nothing is asked.
TEST_F(OptionsTest, OpensFilledFromTheProgramWithTheFocusOnRememberImages) {
  MaxItems = 7;
  SetRunValue(kOwnShort);
  ChooseOptions([](Form& form) {
    EXPECT_TRUE(form.Visible());
    EXPECT_EQ(form["txtItems"].GetText(), u"7");
    EXPECT_EQ(form["chkClearClip"].Value(), kChecked);
    EXPECT_EQ(form["chkLoad"].Value(), kChecked) << "the short form names this program too";
    EXPECT_EQ(form["chkNumber"].Value(), kUnchecked);
    EXPECT_EQ(form["hkyHistory"].GetText(), u"");
    EXPECT_EQ(fake::WindowOf(form).focus, "Check2") << "the first enabled box in tab order";
    EXPECT_EQ(fake::state().msgBoxes.size(), 0u);
    // The dialog is opened from inside the command menu's pop-up call, so InPopup stays -1 until
    // the dialog closes. A later test sees it back at 0.
    EXPECT_EQ(frmMain().InPopup, -1) << "the command menu's pop-up call is still running";
    fake::PressEscape(form);
  });
}

// One typed maximum and the MaxItems value it should produce. Cases that are refused expect the
// range message and no saving.
struct MaximumCase {
  const char* name;
  const char16_t* typed;
  std::optional<int16_t> maxItems;  // nullopt: refused
  // Makes gtest print the case name instead of the struct's raw bytes.
  friend void PrintTo(const MaximumCase& c, std::ostream* os) { *os << c.name; }
};

class OptionsMaximum : public OptionsTest, public ::testing::WithParamInterface<MaximumCase> {};

TEST_P(OptionsMaximum, IsCheckedOnItsValueAndStoredExactlyAsTyped) {
  const MaximumCase& c = GetParam();
  // Queues one OK answer for the range message. Accepted cases must show no message box at all.
  fake::state().msgBoxAnswers = {MsgBoxResult::kOk};
  ChooseOptions([&](Form& form) {
    // Ticking Remember images makes an accepted OK register this program at startup. A refused OK
    // must leave the run value absent, which shows nothing was written before validation.
    fake::Click(form, "chkLoad");
    fake::Type(form, "txtItems", c.typed);
    fake::PressEnter(form);
    // An accepted value closes the dialog on Enter, so there is nothing left to check inside it.
    if (c.maxItems) return;
    EXPECT_TRUE(form.Visible()) << "a refused maximum keeps the dialog open";
    // The box holds at most three characters, so "1000" is kept as "100".
    EXPECT_EQ(form["txtItems"].GetText(), Left(c.typed, 3));
    EXPECT_EQ(form["chkLoad"].Value(), kChecked);
    fake::PressEscape(form);
  });
  if (c.maxItems) {
    EXPECT_THAT(fake::state().msgBoxes, ElementsAre());
    // The setting keeps the text as it was typed, not the parsed number. For example, " 7" is
    // saved as " 7" while MaxItems becomes 7.
    EXPECT_EQ(StoredSetting(u"Max Items"), Left(c.typed, 3));
    EXPECT_EQ(StoredSetting(u"Clear Clipboard"), Text(u"Yes"));
    EXPECT_EQ(MaxItems, *c.maxItems);
    EXPECT_EQ(ReadStartupState(), StartupThisProgram);
  } else {
    ASSERT_EQ(fake::state().msgBoxes.size(), 1u);
    EXPECT_EQ(fake::state().msgBoxes[0].prompt, kMaxItemsRangeMessage);
    EXPECT_EQ(fake::state().msgBoxes[0].style, kMbOk);
    EXPECT_EQ(fake::state().msgBoxes[0].title, u"Quorvel");
    EXPECT_TRUE(NoSettingsStored());
    EXPECT_EQ(RunValue(), std::nullopt);
    EXPECT_EQ(MaxItems, kDefaultMaxItems);
  }
}

// The allowed range is 1 to 100 after rounding half to even. "0.5" rounds to 0 and is refused,
// "1.5" and "2.5" both give 2, and "12x" reads its leading 12.
INSTANTIATE_TEST_SUITE_P(
    Texts, OptionsMaximum,
    ::testing::Values(MaximumCase{"Empty", u"", std::nullopt},
                      MaximumCase{"Zero", u"0", std::nullopt},
                      MaximumCase{"Letters", u"abc", std::nullopt},
                      MaximumCase{"Negative", u"-5", std::nullopt},
                      MaximumCase{"AboveTheRange", u"101", std::nullopt},
                      MaximumCase{"BelowOneBeforeRounding", u"0.5", std::nullopt},
                      // Typing stops at three characters: 1000 arrives as 100.
                      MaximumCase{"CutToThreeCharacters", u"1000", 100},
                      MaximumCase{"Highest", u"100", 100},
                      MaximumCase{"Lowest", u"1", 1},
                      MaximumCase{"LeadingBlank", u" 7", 7},
                      MaximumCase{"TrailingLetters", u"12x", 12},
                      MaximumCase{"HalfRoundsToEvenTwo", u"1.5", 2},
                      MaximumCase{"HalfRoundsToEvenDown", u"2.5", 2}),
    [](const ::testing::TestParamInfo<MaximumCase>& info) { return info.param.name; });

// Which run value exists before the dialog opens: none, this program under its short path, or
// another program.
enum class Run { kNone, kThisShort, kOther };

struct ApplyCase {
  const char* name;
  Run before;
  std::optional<MsgBoxResult> answer;  // to the question about another program's value
  bool menuHiddenBefore;
  bool toggleClear, toggleLoad;
  std::optional<std::string> runAfter;  // the value's text
  const char16_t* clearSetting;
  friend void PrintTo(const ApplyCase& c, std::ostream* os) { *os << c.name; }
};

class OptionsApply : public OptionsTest, public ::testing::WithParamInterface<ApplyCase> {};

// Pressing OK writes Clear Clipboard, Max Items, the menu visibility and the run value, even when
// nothing was changed.
TEST_P(OptionsApply, OkWritesBothSettingsTheMenuAndTheRunValueEveryTime) {
  const ApplyCase& c = GetParam();
  if (c.before == Run::kThisShort) SetRunValue(kOwnShort);
  if (c.before == Run::kOther) SetRunValue(kOther);
  // An answer is queued only when the dialog asks about another program's value. The assertion
  // below requires exactly that many boxes.
  if (c.answer) fake::state().msgBoxAnswers = {*c.answer};
  // Sets the Clear menu item and its separator before opening. The Clear Clipboard box is filled
  // from their visibility, so hidden menus open it unchecked.
  frmMain().mnuClear.SetVisible(!c.menuHiddenBefore);
  frmMain().mnuSepClear.SetVisible(!c.menuHiddenBefore);
  ChooseOptions([&](Form& form) {
    if (c.toggleClear) fake::Click(form, "chkClearClip");
    if (c.toggleLoad) fake::Click(form, "chkLoad");
    fake::Click(form, "cmdOK");
  });
  // Exactly one box when an answer was queued, otherwise none. Only a run value naming another
  // program raises the question.
  ASSERT_EQ(fake::state().msgBoxes.size(), c.answer ? 1u : 0u);
  EXPECT_EQ(RunValue(), c.runAfter);
  EXPECT_EQ(StoredSetting(u"Clear Clipboard"), Text(c.clearSetting));
  // The maximum was not touched, so the text saved is that of the default.
  EXPECT_EQ(StoredSetting(u"Max Items"), Text(u"25"));
  // Both the menu item and its separator are shown exactly when Clear Clipboard is saved as Yes.
  bool shown = Text(c.clearSetting) == u"Yes";
  EXPECT_EQ(frmMain().mnuClear.Visible(), shown);
  EXPECT_EQ(frmMain().mnuSepClear.Visible(), shown);
}

// What OK writes for this program: the long path in double quotes. It replaces a short-form value
// too, as in NothingChangedOwnValueRewritten.
const std::string kRegistered = '"' + kOwnLong + '"';
// Answering Yes makes the box name this program, and OK then rewrites the value. Answering No
// leaves the box unchecked, and OK deletes the value. A toggle while the menus start hidden checks
// Clear, so both are shown again.
INSTANTIATE_TEST_SUITE_P(
    Cases, OptionsApply,
    ::testing::Values(
        ApplyCase{"NothingChangedNoValue", Run::kNone, {}, false, false, false, {}, u"Yes"},
        ApplyCase{"NothingChangedOwnValueRewritten", Run::kThisShort, {}, false, false, false,
                  kRegistered, u"Yes"},
        ApplyCase{"OtherProgramYesNowNamesThisOne", Run::kOther, MsgBoxResult::kYes, false, false,
                  false, kRegistered, u"Yes"},
        ApplyCase{"OtherProgramNoIsDeleted", Run::kOther, MsgBoxResult::kNo, false, false, false,
                  {}, u"Yes"},
        ApplyCase{"LoadCheckedRegisters", Run::kNone, {}, false, false, true, kRegistered, u"Yes"},
        ApplyCase{"LoadUncheckedDeletes", Run::kThisShort, {}, false, false, true, {}, u"Yes"},
        ApplyCase{"ClearUncheckedHidesBoth", Run::kNone, {}, false, true, false, {}, u"No"},
        ApplyCase{"HiddenAtStartCheckedShowsBoth", Run::kNone, {}, true, true, false, {}, u"Yes"},
        ApplyCase{"HiddenAtStartStaysHidden", Run::kNone, {}, true, false, false, {}, u"No"}),
    [](const ::testing::TestParamInfo<ApplyCase>& info) { return info.param.name; });

// Checks the event log to show the question about another program's value is asked before the form
// is shown, not after it.
TEST_F(OptionsTest, TheQuestionAboutAnotherProgramComesBeforeTheDialog) {
  SetRunValue(kOther);
  fake::state().msgBoxAnswers = {MsgBoxResult::kYes};
  ChooseOptions([](Form& form) {
    // After a Yes, the box opens checked as if the value already named this program.
    EXPECT_EQ(form["chkLoad"].Value(), kChecked);
    fake::Click(form, "cmdCancel");
  });
  ASSERT_EQ(fake::state().msgBoxes.size(), 1u);
  EXPECT_EQ(fake::state().msgBoxes[0].prompt, kRunValueQuestion);
  EXPECT_EQ(fake::state().msgBoxes[0].style, kMbYesNo + kMbDefaultButton1) << "no icon, Yes first";
  EXPECT_EQ(fake::state().msgBoxes[0].title, u"Quorvel");
  const auto& events = fake::state().events;
  // Positions of the first message box and of the dialog being shown; the question must come
  // earlier in the log.
  auto asked = std::find(events.begin(), events.end(), "message box");
  auto shown = std::find(events.begin(), events.end(), "form shown frmOptions");
  EXPECT_LT(asked, shown);
  // Yes only fills the box; the registry changes only on OK.
  EXPECT_EQ(RunValue(), kOther) << "Cancel after Yes leaves the value";
}

// One way of closing the dialog without OK.
struct DiscardCase {
  const char* name;
  void (*close)(Form&);
  friend void PrintTo(const DiscardCase& c, std::ostream* os) { *os << c.name; }
};

class OptionsDiscard : public OptionsTest, public ::testing::WithParamInterface<DiscardCase> {};

TEST_P(OptionsDiscard, ClosingWithoutOkChangesNothing) {
  SetRunValue(kOther);
  fake::state().msgBoxAnswers = {MsgBoxResult::kYes};
  // Five items and a typed maximum of 2 would trim the history to 2 if the change were applied.
  // ItemCount staying at 5 shows it was not.
  Fill(5);
  ChooseOptions([](Form& form) {
    fake::Click(form, "chkClearClip");
    fake::Type(form, "txtItems", u"2");
    // GetParam is static in gtest, so this lambda can call it without capturing anything.
    GetParam().close(form);
  });
  EXPECT_TRUE(NoSettingsStored());
  EXPECT_EQ(RunValue(), kOther);
  EXPECT_EQ(MaxItems, kDefaultMaxItems);
  EXPECT_EQ(ItemCount, 5);
  EXPECT_TRUE(frmMain().mnuClear.Visible());
}

INSTANTIATE_TEST_SUITE_P(
    Ways, OptionsDiscard,
    ::testing::Values(DiscardCase{"Cancel", [](Form& f) { fake::Click(f, "cmdCancel"); }},
                      DiscardCase{"Escape", [](Form& f) { fake::PressEscape(f); }},
                      DiscardCase{"CloseButton", [](Form& f) { fake::CloseButton(f); }}),
    [](const ::testing::TestParamInfo<DiscardCase>& info) { return info.param.name; });

// Lowering the maximum below the item count trims the history at once. Raising it again brings
// back no items.
TEST_F(OptionsTest, ALowerMaximumTrimsTheHistoryAndAHigherOneKeepsIt) {
  Fill(6);
  ChooseOptions([](Form& form) {
    fake::Type(form, "txtItems", u"3");
    fake::PressEnter(form);
  });
  EXPECT_EQ(MaxItems, 3);
  EXPECT_EQ(ItemCount, 3);
  // Checks that the history's internal state still holds together after trimming.
  ExpectInvariants();
  ChooseOptions([](Form& form) {
    fake::Type(form, "txtItems", u"50");
    fake::PressEnter(form);
  });
  EXPECT_EQ(MaxItems, 50);
  EXPECT_EQ(ItemCount, 3);
}

// Clipboard polling keeps adding items while the dialog is open, but a tray click opens no menu
// then.
TEST_F(OptionsTest, ThePollGoesOnWhileTheDialogIsOpenAndTheTrayOpensNoMenu) {
  Fill(2);
  ChooseOptions([](Form& form) {
    Copy(u"third");
    Copy(u"fourth");
    EXPECT_EQ(ItemCount, 4);
    std::size_t popups = fake::state().popups.size();
    fake::TrayCallback(kWmLButtonUp);
    EXPECT_EQ(fake::state().popups.size(), popups) << "no menu while the dialog is open";
    fake::Type(form, "txtItems", u"3");
    fake::PressEnter(form);
  });
  // The history had grown to 4 during the dialog, so the maximum of 3 trims it to 3.
  EXPECT_EQ(ItemCount, 3) << "the new maximum applies to the history of that moment";
  EXPECT_EQ(frmMain().InPopup, 0);
  fake::TrayCallback(kWmLButtonUp);
  // With the dialog closed, a left tray click opens the Left menu again.
  EXPECT_EQ(fake::state().popups.back().menuCaption, u"Left") << "menus open again";
}

// Opening the settings key fails with access denied. The changes still apply in memory and the
// program keeps running.
TEST_F(OptionsTest, AStoreThatCannotBeWrittenKeepsTheChangesForThisRunAndSaysSo) {
  // Only the settings key fails, so the startup run value under its own key can still be written.
  fake::state().registry.openFails[SettingsKey()] = kErrorAccessDenied;
  fake::state().msgBoxAnswers = {MsgBoxResult::kOk};
  Fill(4);
  ChooseOptions([](Form& form) {
    fake::Click(form, "chkClearClip");
    fake::Click(form, "chkLoad");
    fake::Type(form, "txtItems", u"2");
    fake::Click(form, "cmdOK");
    // The warning is shown while OK runs, and the dialog closes after it is dismissed.
    EXPECT_FALSE(form.Visible()) << "closed after the message";
  });
  ASSERT_EQ(fake::state().msgBoxes.size(), 1u);
  EXPECT_EQ(fake::state().msgBoxes[0].prompt, kSettingsNotSavedMessage);
  EXPECT_EQ(fake::state().msgBoxes[0].style, kMbOk + kMbIconExclamation);
  EXPECT_TRUE(fake::HostWindowExists()) << "the program goes on";
  EXPECT_TRUE(NoSettingsStored());
  EXPECT_FALSE(frmMain().mnuClear.Visible());
  EXPECT_FALSE(frmMain().mnuSepClear.Visible());
  EXPECT_EQ(MaxItems, 2);
  // The new maximum of 2 trims the 4 items, though nothing was saved.
  EXPECT_EQ(ItemCount, 2);
  EXPECT_EQ(ReadStartupState(), StartupThisProgram);
}

TEST_F(OptionsTest, OkSavesTheNumberingAndTheHotkeyBetweenClearClipboardAndMaxItems) {
  ChooseOptions([](Form& form) {
    fake::Click(form, "chkNumber");
    fake::Type(form, "hkyHistory", u"Ctrl+Alt+V");
    fake::PressEnter(form);
  });
  EXPECT_EQ(StoredSetting(u"Number Items"), Text(u"Yes"));
  EXPECT_EQ(StoredSetting(u"Hotkey"), Text(u"Ctrl+Alt+V"));
  EXPECT_TRUE(NumberItems);
  const Hotkey ctrlAltV{kHotkeyCtrl | kHotkeyAlt, 'V'};
  EXPECT_EQ(fake::state().registeredHotkey, ctrlAltV);
  std::vector<std::string> saves;
  for (const std::string& e : fake::state().events) {
    // A prefix test: rfind starting at position 0 matches only when the event begins with "saved
    // ".
    if (e.rfind("saved ", 0) == 0) saves.push_back(e);
  }
  // Numbering and the hotkey are saved between Clear Clipboard and Max Items, followed by the
  // remaining settings in this fixed order.
  EXPECT_THAT(saves, ElementsAre("saved Clear Clipboard", "saved Number Items", "saved Hotkey",
                                 "saved Max Items", "saved Remember Images", "saved Show Preview",
                                 "saved Limit Images", "saved Image Limit", "saved Keep History", "saved Save Power"));

  // The next opening shows both; clearing them gives the hotkey back.
  ChooseOptions([](Form& form) {
    EXPECT_EQ(form["chkNumber"].Value(), kChecked);
    EXPECT_EQ(form["hkyHistory"].GetText(), u"Ctrl+Alt+V");
    fake::Click(form, "chkNumber");
    // An empty box means no hotkey. OK saves an empty text and releases the registration.
    fake::Type(form, "hkyHistory", u"");
    fake::PressEnter(form);
  });
  EXPECT_EQ(StoredSetting(u"Number Items"), Text(u"No"));
  EXPECT_EQ(StoredSetting(u"Hotkey"), Text(u""));
  EXPECT_FALSE(NumberItems);
  EXPECT_EQ(fake::state().registeredHotkey, std::nullopt);
  EXPECT_EQ(HistoryHotkey, std::nullopt);
}

// A hotkey text the dialog refuses, whether another program already holds it, and the exact
// message expected.
struct RefusedHotkeyCase {
  const char* name;
  const char16_t* typed;
  bool heldElsewhere;
  const char16_t* message;
  friend void PrintTo(const RefusedHotkeyCase& c, std::ostream* os) { *os << c.name; }
};

class OptionsRefusedHotkey : public OptionsTest,
                             public ::testing::WithParamInterface<RefusedHotkeyCase> {};

TEST_P(OptionsRefusedHotkey, SaysWhyBeforeAnythingIsSavedAndKeepsTheOldOne) {
  const RefusedHotkeyCase& c = GetParam();
  const Hotkey old{kHotkeyCtrl | kHotkeyShift, 'H'};
  // Registers an old hotkey first, so the test can show a refusal leaves it in place.
  ASSERT_EQ(ChangeHistoryHotkey(old), HotkeyChange::kDone);
  // Only the first case parses. Its combination is marked as held by another program, so
  // registering it fails.
  if (c.heldElsewhere) fake::state().hotkeysHeldElsewhere.push_back(*ParseHotkey(c.typed));
  fake::state().msgBoxAnswers = {MsgBoxResult::kOk};
  ChooseOptions([&](Form& form) {
    // Ticking numbering shows that a refused hotkey also blocks this other setting from being
    // saved.
    fake::Click(form, "chkNumber");
    fake::Type(form, "hkyHistory", c.typed);
    fake::PressEnter(form);
    EXPECT_TRUE(form.Visible()) << "the dialog stays open";
    // The box keeps the refused text so the user can correct it.
    EXPECT_EQ(form["hkyHistory"].GetText(), Text(c.typed));
    fake::PressEscape(form);
  });
  ASSERT_EQ(fake::state().msgBoxes.size(), 1u);
  EXPECT_EQ(fake::state().msgBoxes[0].prompt, Text(c.message));
  EXPECT_EQ(fake::state().msgBoxes[0].style, kMbOk);
  EXPECT_EQ(fake::state().msgBoxes[0].title, u"Quorvel");
  EXPECT_TRUE(NoSettingsStored());
  EXPECT_EQ(RunValue(), std::nullopt);
  EXPECT_FALSE(NumberItems);
  // The old registration survives because nothing was released before the new hotkey was refused.
  EXPECT_EQ(fake::state().registeredHotkey, old);
  EXPECT_EQ(HistoryHotkey, old);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OptionsRefusedHotkey,
    ::testing::Values(
        RefusedHotkeyCase{"HeldByAnotherProgram", u"Ctrl+Alt+V", true,
                          u"The hotkey Ctrl+Alt+V is in use by another program. Please choose "
                          u"another."},
        RefusedHotkeyCase{"ShiftAlone", u"Shift+V", false, u"A hotkey needs Ctrl, Alt or Win."},
        RefusedHotkeyCase{"NoModifier", u"F8", false, u"A hotkey needs Ctrl, Alt or Win."},
        RefusedHotkeyCase{"AKeyWithoutAName", u"Ctrl+Alt+Banana", false,
                          u"This key cannot be used in a hotkey. Please choose another."}),
    [](const ::testing::TestParamInfo<RefusedHotkeyCase>& info) { return info.param.name; });

// A stored hotkey that could not be registered at start is never erased by an OK that did not
// touch the box: the user came to change something else.
struct StoredAtStartCase {
  const char* name;
  friend void PrintTo(const StoredAtStartCase& c, std::ostream* os) { *os << c.name; }
  // The hotkey text found in the settings at start.
  const char16_t* stored;
  const char16_t* shown;  // in the box when the dialog opens
  void (*user)(Form&);    // what the user does before OK, or Cancel
  bool releasedMeanwhile;  // the other program let the combination go before OK
  std::optional<Text> storedAfter;  // nullopt: nothing saved
  // The expected registration after the dialog, checked against both the fake platform and
  // HistoryHotkey.
  std::optional<Hotkey> registeredAfter;
  const char16_t* message;  // nullptr: none
};

// The combination every StoredHotkeyInOptions case starts out finding held elsewhere.
constexpr Hotkey kCtrlAltV{kHotkeyCtrl | kHotkeyAlt, 'V'};

class StoredHotkeyInOptions : public OptionsTest,
                              public ::testing::WithParamInterface<StoredAtStartCase> {};

TEST_P(StoredHotkeyInOptions, IsShownAndKeptUnlessTheUserChangesTheBox) {
  const StoredAtStartCase& c = GetParam();
  // With Ctrl+Alt+V held elsewhere, registering the stored hotkey at start fails, and
  // HistoryHotkey stays empty.
  fake::state().hotkeysHeldElsewhere = {kCtrlAltV};
  RegisterStoredHotkey(c.stored);
  ASSERT_EQ(HistoryHotkey, std::nullopt);
  if (c.message) fake::state().msgBoxAnswers = {MsgBoxResult::kOk};
  ChooseOptions([&](Form& form) {
    EXPECT_EQ(form["hkyHistory"].GetText(), Text(c.shown));
    // Changes the maximum so that an OK always has something to save. Max Items is present exactly
    // when the hotkey text was saved.
    fake::Type(form, "txtItems", u"30");
    c.user(form);
    if (c.releasedMeanwhile) fake::state().hotkeysHeldElsewhere.clear();
    // Cancel has already closed the dialog. Enter is pressed only if the dialog is still open.
    if (form.Visible()) fake::PressEnter(form);
  });
  EXPECT_EQ(StoredSetting(u"Hotkey"), c.storedAfter);
  EXPECT_EQ(StoredSetting(u"Max Items").has_value(), c.storedAfter.has_value());
  EXPECT_EQ(fake::state().registeredHotkey, c.registeredAfter);
  EXPECT_EQ(HistoryHotkey, c.registeredAfter);
  ASSERT_EQ(fake::state().msgBoxes.size(), c.message ? 1u : 0u);
  if (c.message) {
    EXPECT_EQ(fake::state().msgBoxes[0].prompt, Text(c.message));
  }
}

// An untouched box keeps the stored text on OK. It is registered only if the combination was
// released before OK; otherwise a message says it stays saved. A text with an unknown key opens as
// an empty box but is saved back unchanged.
INSTANTIATE_TEST_SUITE_P(
    Cases, StoredHotkeyInOptions,
    ::testing::Values(
        StoredAtStartCase{"OkStillHeld", u"Ctrl+Alt+V", u"Ctrl+Alt+V", [](Form&) {}, false,
                          u"Ctrl+Alt+V", std::nullopt,
                          u"The hotkey Ctrl+Alt+V is in use by another program. It stays saved, "
                          u"and Quorvel tries it again at its next start."},
        StoredAtStartCase{"OkAfterItWasLetGo", u"Ctrl+Alt+V", u"Ctrl+Alt+V", [](Form&) {}, true,
                          u"Ctrl+Alt+V", kCtrlAltV, nullptr},
        StoredAtStartCase{"Cancel", u"Ctrl+Alt+V", u"Ctrl+Alt+V", [](Form& f) { fake::PressEscape(f); },
                          false, std::nullopt, std::nullopt, nullptr},
        StoredAtStartCase{"BoxCleared", u"Ctrl+Alt+V", u"Ctrl+Alt+V",
                          [](Form& f) { fake::Type(f, "hkyHistory", u""); }, false, u"",
                          std::nullopt, nullptr},
        StoredAtStartCase{"AnotherChosen", u"Ctrl+Alt+V", u"Ctrl+Alt+V",
                          [](Form& f) { fake::Type(f, "hkyHistory", u"Ctrl+Alt+B"); }, false,
                          u"Ctrl+Alt+B", Hotkey{kHotkeyCtrl | kHotkeyAlt, 'B'}, nullptr},
        // A text this version cannot read (a newer one's key name) is kept for that version.
        StoredAtStartCase{"UnreadableText", u"Ctrl+Alt+Banana", u"", [](Form&) {}, false,
                          u"Ctrl+Alt+Banana", std::nullopt, nullptr}),
    [](const ::testing::TestParamInfo<StoredAtStartCase>& info) { return info.param.name; });

// The range check runs before the hotkey is registered, so a refused maximum leaves Ctrl+Alt+V
// unregistered.
TEST_F(OptionsTest, AnInvalidMaximumIsReportedBeforeTheHotkeyIsTaken) {
  fake::state().msgBoxAnswers = {MsgBoxResult::kOk};
  ChooseOptions([](Form& form) {
    fake::Type(form, "hkyHistory", u"Ctrl+Alt+V");
    fake::Type(form, "txtItems", u"0");
    fake::PressEnter(form);
    // The refused maximum left the dialog open, so Escape is needed to close it.
    fake::PressEscape(form);
  });
  ASSERT_EQ(fake::state().msgBoxes.size(), 1u);
  EXPECT_EQ(fake::state().msgBoxes[0].prompt, kMaxItemsRangeMessage);
  EXPECT_EQ(fake::state().registeredHotkey, std::nullopt);
}

}  // namespace
}  // namespace quorvel::testing

namespace quorvel::testing {
namespace {

// Alt and a letter must reach one control: with two sharing it, the key only moves the focus
// between them. "&Clear Clipboard option on menu" and "&Cancel" have shared C since the dialog's
// first version, and stay as they are.
TEST_F(OptionsTest, EveryAccessKeyReachesOneControl) {
  ChooseOptions([](Form& form) {
    // Maps each access key letter to the names of the controls whose captions use it.
    std::map<char16_t, std::vector<std::string>> owners;
    for (const ControlLayout& c : form.Layout().controls) {
      const std::size_t amp = c.caption.find(u'&');
      // Skips captions with no ampersand, or with one as the last character.
      if (amp == Text::npos || amp + 1 >= c.caption.size()) continue;
      char16_t key = c.caption[amp + 1];
      // Upper-cases the letter so that &c and &C count as the same key.
      if (key >= u'a' && key <= u'z') key = static_cast<char16_t>(key - u'a' + u'A');
      owners[key].push_back(c.name);
    }
    for (const auto& [key, names] : owners) {
      // C is the one shared letter this test allows.
      if (key == u'C') continue;
      EXPECT_EQ(names.size(), 1u) << "&" << static_cast<char>(key) << " is shared";
    }
    // These four boxes must each have an access key in their caption.
    for (const char* name : {"Check2", "Check3", "Check4", "chkKeep"}) {
      EXPECT_NE(form[name].Caption().find(u'&'), Text::npos) << name << " has an access key";
    }
    fake::PressEscape(form);
  });
}

}  // namespace
}  // namespace quorvel::testing
