// Forms as the program relies on them, the same for the in-memory toolkit and the real one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "contract/forms_harness.h"
#include "error_of.h"
#include "platform/errors.h"
#include "platform/forms.h"

namespace quorvel {
namespace {

// A small dialog: its table order differs from its tab order, and a disabled frame holds an
// enabled check box.
FormLayout TestLayout() {
  using enum ControlKind;
  // clang-format off
  return FormLayout{
      "frmTest", u"Test", 3000, 2400, /*controlBox=*/true,
      {
          {kLabel,         "lblNote",  u"Note",          120,  120,  600, 195, 6, {.flags = kAutoSize}},
          {kFrame,         "fraOff",   u"Off",           120,  480, 2700, 700, 0, {.flags = kDisabled}},
          {kCheckBox,      "chkInOff", u"In the frame",  120,  240, 2000, 255, 1, {.container = "fraOff"}},
          {kCheckBox,      "chkOn",    u"&Switch",       120, 1300, 2000, 255, 2},
          {kTextBox,       "txtShort", u"",              120, 1650,  600, 285, 3, {.maxLength = 3}},
          {kCommandButton, "cmdYes",   u"&Yes",          120, 1980,  900, 345, 4, {.flags = kDefaultButton}},
          {kCommandButton, "cmdNo",    u"&No",          1200, 1980,  900, 345, 5, {.flags = kCancelButton}},
          {kHotKey,        "hkyKeys",  u"",              900, 1650, 1500, 285, 7},
      }};
  // clang-format on
}

class FormsContract : public ::testing::Test {
 protected:
  void SetUp() override {
    harness::ResetForms();
    FormEvents e;
    e.load = [this] { log.push_back("Load"); };
    e.queryUnload = [this](int16_t& cancel, int16_t mode) {
      log.push_back("QueryUnload " + std::to_string(mode));
      cancel = keepOpen ? -1 : 0;
    };
    // The system also moves the mouse over a window that appears under the pointer, with no
    // button held: only moves with buttons are the user's here.
    e.mouseMove = [this](int16_t button, int16_t, float, float) {
      if (button != 0) log.push_back("Form_MouseMove " + std::to_string(button));
    };
    e.controlMouseMove["lblNote"] = [this](int16_t button, int16_t, float, float) {
      log.push_back("lblNote_MouseMove " + std::to_string(button));
    };
    for (const char* name : {"cmdYes", "cmdNo", "chkOn", "chkInOff"}) {
      e.click[name] = [this, name] { log.push_back(std::string(name) + "_Click"); };
    }
    form = std::make_unique<Form>(TestLayout(), std::move(e));
  }
  void TearDown() override {
    form.reset();
    harness::ResetForms();
  }

  std::vector<std::string> Log() {
    std::vector<std::string> out;
    out.swap(log);
    return out;
  }

  std::unique_ptr<Form> form;
  std::vector<std::string> log;
  bool keepOpen = false;
};

using Strings = std::vector<std::string>;

TEST_F(FormsContract, ReferringToAControlLoadsTheFormOnceAndShowKeepsItsWindow) {
  Control& note = (*form)["lblNote"];
  EXPECT_TRUE(form->IsLoaded());
  EXPECT_FALSE(form->Visible());
  form->Show();
  WindowHandle window = form->hWnd();
  form->Show();
  EXPECT_EQ(form->hWnd(), window);
  EXPECT_EQ(&(*form)["lblNote"], &note);
  EXPECT_EQ(Log(), Strings{"Load"});
  EXPECT_EQ(ErrorOf([&] { form->Show(ShowMode::kModal); }), kErrFormShownModal);
  EXPECT_EQ(ErrorOf([&] { (*form)["lblMissing"]; }), kErrNoSuchControl);
}

TEST_F(FormsContract, TheFocusStartsOnTheFirstControlInTabOrderThatTakesIt) {
  form->Show();
  EXPECT_EQ(harness::Focused(*form), "chkOn") << "the frame's box is disabled with its frame";
}

TEST_F(FormsContract, EnterPressesTheDefaultButtonAndEscapeTheCancelButton) {
  form->Show();
  Log();
  harness::UserPressesEnter(*form);
  harness::UserPressesEscape(*form);
  harness::UserClicks(*form, "chkOn");
  harness::UserPressesEnter(*form);
  EXPECT_EQ(Log(), (Strings{"cmdYes_Click", "cmdNo_Click", "chkOn_Click", "cmdYes_Click"}));
}

TEST_F(FormsContract, EnterPressesTheFocusedButtonInsteadOfTheDefaultOne) {
  form->Show();
  Log();
  harness::UserFocuses(*form, "cmdNo");
  harness::UserPressesEnter(*form);
  harness::UserFocuses(*form, "txtShort");
  harness::UserPressesEnter(*form);
  EXPECT_EQ(Log(), (Strings{"cmdNo_Click", "cmdYes_Click"}));
}

TEST_F(FormsContract, TheCloseButtonRaisesOnlyQueryUnloadWhichMayKeepTheForm) {
  form->Show();
  keepOpen = true;
  harness::UserClosesWithTheTitleBar(*form);
  EXPECT_TRUE(form->Visible());
  keepOpen = false;
  harness::UserClosesWithTheTitleBar(*form);
  EXPECT_FALSE(form->IsLoaded());
  EXPECT_EQ(Log(), (Strings{"Load", "QueryUnload 0", "QueryUnload 0"}));
  form->Show();
  form->Unload();
  EXPECT_EQ(Log(), (Strings{"Load", "QueryUnload 1"})) << "each load starts again";
}

TEST_F(FormsContract, CheckBoxesToggleAndDisabledControlsTakeNoInput) {
  form->Show();
  harness::UserClicks(*form, "chkOn");
  EXPECT_EQ((*form)["chkOn"].Value(), kChecked);
  harness::UserClicks(*form, "chkOn");
  EXPECT_EQ((*form)["chkOn"].Value(), kUnchecked);
  harness::UserClicks(*form, "chkInOff");
  EXPECT_EQ((*form)["chkInOff"].Value(), kUnchecked);
  EXPECT_EQ(Log(), (Strings{"Load", "chkOn_Click", "chkOn_Click"}));
  (*form)["chkOn"].SetEnabled(false);
  harness::UserClicks(*form, "chkOn");
  EXPECT_EQ((*form)["chkOn"].Value(), kUnchecked);
}

TEST_F(FormsContract, TypingStopsAtTheLimitButTheProgramMaySetMore) {
  form->Show();
  harness::UserTypes(*form, "txtShort", u"12345");
  EXPECT_EQ((*form)["txtShort"].GetText(), u"123");
  (*form)["txtShort"].SetText(u"longer");
  EXPECT_EQ((*form)["txtShort"].GetText(), u"longer");
}

TEST_F(FormsContract, AHotKeyBoxHoldsItsCombinationAsText) {
  (*form)["hkyKeys"].SetText(u"Ctrl+Alt+Win+F5");
  form->Show();
  EXPECT_EQ((*form)["hkyKeys"].GetText(), u"Ctrl+Alt+Win+F5") << "kept until the user presses";
  harness::UserPressesInHotKeyBox(*form, "hkyKeys", 0x78, u"Ctrl+Shift+F9");
  EXPECT_EQ((*form)["hkyKeys"].GetText(), u"Ctrl+Shift+F9");
  EXPECT_EQ(harness::Focused(*form), "hkyKeys");
  (*form)["hkyKeys"].SetText(u"");
  EXPECT_EQ((*form)["hkyKeys"].GetText(), u"");
}

TEST_F(FormsContract, MouseMovesReachTheFormOrTheLabelWithTheButtonsHeld) {
  form->Show();
  harness::UserMovesMouse(*form, "", kLeftButton | kRightButton);
  harness::UserMovesMouse(*form, "lblNote", kMiddleButton);
  harness::UserMovesMouse(*form, "cmdYes", kLeftButton);
  EXPECT_EQ(Log(), (Strings{"Load", "Form_MouseMove 3", "lblNote_MouseMove 4"}));
}

TEST_F(FormsContract, ModalShowReturnsOnceTheFormIsUnloaded) {
  harness::WhileModal([this] {
    log.push_back(form->Visible() ? "shown" : "hidden");
    form->Unload();
  });
  form->Show(ShowMode::kModal);
  EXPECT_FALSE(form->IsLoaded());
  EXPECT_EQ(Log(), (Strings{"Load", "shown", "QueryUnload 1"}));
}

TEST_F(FormsContract, PropertiesByNameAndSelfSizingLabels) {
  Control& note = (*form)["lblNote"];
  NamedProperties& parent = note.GetProperty("Parent").Object();
  EXPECT_EQ(&parent, form.get());
  EXPECT_DOUBLE_EQ(parent.GetProperty("ScaleWidth").Number(), 3000);
  note.LetProperty("Left", 922.5);
  EXPECT_DOUBLE_EQ(note.GetProperty("Left").Number(), 922.5);

  double shortWidth = note.Width();
  note.SetCaption(u"A much longer note than before");
  EXPECT_GT(note.Width(), shortWidth * 3);
  EXPECT_DOUBLE_EQ(note.Left(), 922.5);

  EXPECT_EQ(ErrorOf([&] { note.GetProperty("Colour"); }), kErrNoSuchProperty);
  EXPECT_EQ(ErrorOf([&] { note.LetProperty("Parent", 1.0); }), kErrReadOnlyProperty);
  EXPECT_EQ(ErrorOf([&] { note.LetProperty("Left", Text(u"x")); }), kErrTypeMismatch);
  EXPECT_EQ(ErrorOf([&] { parent.LetProperty("ScaleWidth", 1.0); }), kErrReadOnlyProperty);
}

}  // namespace
}  // namespace quorvel
