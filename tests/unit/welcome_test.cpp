// The first start's notice: one balloon from the icon, never again once shown.
#include <gmock/gmock.h>

#include "platform/registry.h"
#include "shell/welcome.h"
#include "unit/program_fixture.h"

namespace quorvel::testing {
namespace {

// Builds a Text from a fixed-size UTF-16 buffer and cuts it at the first NUL. When the buffer
// holds no NUL, find gives npos and substr(0, npos) keeps all size characters, so a title filling
// all 64 slots still compares whole.
Text Field(const char16_t* field, std::size_t size) {
  Text text(field, size);
  return text.substr(0, text.find(u'\0'));
}

// SetUp resets both the program state and the fakes, so each test begins as a first start.
// StartAgain resets only the program state and the recorded calls, so what the fakes keep between
// starts, such as the stored settings, carries over.
class Welcome : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetProgramState();
    fake::Reset();
  }
  void TearDown() override { ResetProgramState(); }

  // Another start of the program in the same world: same store, new process.
  static void StartAgain() {
    ResetProgramState();
    // Clears the recorded calls so that the counts after StartUp cover only this second start.
    fake::state().balloonCalls.clear();
    fake::state().trayCalls.clear();
    StartUp();
  }
};

TEST_F(Welcome, TheFirstStartShowsOneBalloonBesideAnUntouchedIconAndTheSecondNone) {
  StartUp();
  // Copies the icon's record so that the balloon's window and id can be checked against it.
  const NotifyIconDataW icon = TrayData;
  ASSERT_EQ(fake::state().balloonCalls.size(), 1u);
  const NotifyIconInfoW& balloon = fake::state().balloonCalls[0].record;
  EXPECT_EQ(fake::state().balloonCalls[0].message, kNimModify);
  // The balloon record's size field must equal this exact value.
  EXPECT_EQ(balloon.cbSize, 956u);
  EXPECT_EQ(balloon.hWnd, icon.hWnd);
  EXPECT_EQ(balloon.uID, icon.uID);
  EXPECT_EQ(balloon.uFlags, kNifInfo) << "the icon, its tip and its callback are not sent again";
  EXPECT_EQ(Field(balloon.szInfoTitle, 64), u"Quorvel is running");
  EXPECT_EQ(Field(balloon.szInfo, 256),
            u"Click this icon for the texts you copy. Right-click it for Options.");
  EXPECT_EQ(balloon.dwInfoFlags, kNiifUser | kNiifLargeIcon | kNiifRespectQuietTime);
  EXPECT_EQ(balloon.hBalloonIcon, frmMain().window.BalloonIconHandle());
  // Rules out the check above passing because both handles are null.
  EXPECT_TRUE(balloon.hBalloonIcon);
  EXPECT_THAT(fake::state().events,
              ::testing::ElementsAre("host window created", "Shell_NotifyIconW 0",
                                     "Shell_NotifyIconW balloon 1", "saved Welcome Shown"))
      << "the balloon comes from an icon that is there, and is marked shown after";
  ASSERT_EQ(fake::state().trayCalls.size(), 1u);
  // The icon is added once, with message, icon and tip only; the balloon is not folded into that
  // first record.
  EXPECT_EQ(fake::state().trayCalls[0].record.uFlags, kNifMessage | kNifIcon | kNifTip);
  EXPECT_EQ(StoredSetting(kWelcomeShownKey), Text(u"Yes"));

  // The second start adds the icon again, so there is still one tray call, but the stored "Yes"
  // stops any balloon.
  StartAgain();
  EXPECT_TRUE(fake::state().balloonCalls.empty());
  EXPECT_EQ(fake::state().trayCalls.size(), 1u);
}

// Each case stores a hotkey setting before StartUp and states the balloon text it expects;
// heldElsewhere makes the fake report that combination as taken by another program.
struct HotkeyCase {
  const char* name;
  const char16_t* stored;  // the stored "Hotkey"
  bool heldElsewhere;
  const char16_t* text;
};

class WelcomeNaming : public Welcome, public ::testing::WithParamInterface<HotkeyCase> {};

TEST_P(WelcomeNaming, NamesTheHotkeyOnlyWhenItWorks) {
  const HotkeyCase& c = GetParam();
  StoreSetting(u"Hotkey", c.stored);
  // The stored text is parsed and dereferenced only when heldElsewhere is set, which the one case
  // that needs it pairs with a parsable hotkey; the empty "None" string is never parsed here.
  if (c.heldElsewhere) fake::state().hotkeysHeldElsewhere.push_back(*ParseHotkey(c.stored));
  StartUp();
  ASSERT_EQ(fake::state().balloonCalls.size(), 1u);
  EXPECT_EQ(Field(fake::state().balloonCalls[0].record.szInfo, 256), c.text);
}

// The hotkey is named only when it is set and not held elsewhere; the other two cases give the
// same text as the first-start test.
INSTANTIATE_TEST_SUITE_P(
    Cases, WelcomeNaming,
    ::testing::Values(
        HotkeyCase{"Set", u"Ctrl+Alt+V", false,
                   u"Click this icon, or press Ctrl+Alt+V where you type, for the texts you copy. "
                   u"Right-click it for Options."},
        HotkeyCase{"HeldByAnotherProgram", u"Ctrl+Alt+V", true,
                   u"Click this icon for the texts you copy. Right-click it for Options."},
        HotkeyCase{"None", u"", false,
                   u"Click this icon for the texts you copy. Right-click it for Options."}),
    [](const ::testing::TestParamInfo<HotkeyCase>& info) { return info.param.name; });

// The shell refuses the balloon record, so the marker is not saved; at the next start, with the
// shell accepting again, the balloon is sent once more and only then marked shown.
TEST_F(Welcome, ABalloonTheShellDidNotTakeIsShownAtTheNextStart) {
  fake::state().shellTakesRecords = false;
  StartUp();
  EXPECT_EQ(fake::state().balloonCalls.size(), 1u);
  EXPECT_EQ(StoredSetting(kWelcomeShownKey), std::nullopt);

  fake::state().shellTakesRecords = true;
  StartAgain();
  EXPECT_EQ(fake::state().balloonCalls.size(), 1u);
  EXPECT_EQ(StoredSetting(kWelcomeShownKey), Text(u"Yes"));
}

// Every write to the store fails with access denied, yet the balloon is still sent once, no error
// reaches the unhandled-error list and the main form stays up.
TEST_F(Welcome, AStoreThatCannotBeWrittenCostsOnlyAnotherBalloon) {
  fake::state().registry.setFails = kErrorAccessDenied;
  StartUp();
  EXPECT_EQ(fake::state().balloonCalls.size(), 1u);
  EXPECT_TRUE(fake::state().unhandledErrors.empty());
  EXPECT_TRUE(FrmMainExists());
}

}  // namespace
}  // namespace quorvel::testing
