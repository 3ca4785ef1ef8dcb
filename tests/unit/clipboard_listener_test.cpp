// "Save power while idle": the system's notice of each clipboard change in place of the poll,
// with a one-shot retry while a read fails, the same outcomes as the poll, and the poll back
// whenever the listener is off or refused.
#include <gmock/gmock.h>

#include "history/clipboard_watcher.h"
#include "options/frm_options.h"
#include "unit/program_fixture.h"

namespace quorvel::testing {
namespace {

using ::testing::ElementsAre;

class ClipboardListener : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    ASSERT_TRUE(ApplySavePower(true));
  }
  static int Looks() { return fake::state().clipboard.looks; }
};

TEST_F(ClipboardListener, IdlesWithoutLookingAndRecordsEachChangeOnItsNotice) {
  Copy(u"one");
  fake::TickTimer(3);  // the look after the record settles; then nothing is due
  EXPECT_FALSE(fake::RetryArmed());
  const int looks = Looks();
  fake::TickTimer(1000);
  EXPECT_EQ(Looks(), looks) << "ten idle seconds looked at the clipboard";

  Copy(u"two");
  EXPECT_EQ(Entries(), (std::vector<Shown>{{u"one", u"one", false}, {u"two", u"two", true}}));
  EXPECT_EQ(Tip(), "two");
  // Clear Clipboard's own change is heard like another program's: the check mark goes.
  mnuClear_Click();
  fake::TickTimer();
  EXPECT_FALSE(Entries().back().checked);
  mnuItemL_Click(1);
  fake::TickTimer();
  EXPECT_THAT(Texts(), ElementsAre(u"two", u"one"));
  EXPECT_TRUE(Entries().back().checked);
  ExpectInvariants();
}

using SavePowerSetting = ProgramTest;

struct FailedReadCase {
  const char* name;
  bool fake::ClipboardState::*fault;
  friend void PrintTo(const FailedReadCase& c, std::ostream* os) { *os << c.name; }
};

class ListenerRetry : public ClipboardListener,
                      public ::testing::WithParamInterface<FailedReadCase> {};

TEST_P(ListenerRetry, LooksEvery10MsUntilTheReadSucceedsThenStops) {
  Copy(u"before");
  fake::CopyText(u"held");
  fake::state().clipboard.*GetParam().fault = true;
  const int looks = Looks();
  fake::TickTimer(5);
  EXPECT_EQ(Texts(), std::vector<Text>{u"before"});
  EXPECT_TRUE(fake::RetryArmed());
  EXPECT_GE(Looks() - looks, 5) << "one notice and a retry at each step after it";
  EXPECT_EQ(fake::state().clipboardUpdatesDelivered, 2) << "one notice for each change";

  fake::state().clipboard.*GetParam().fault = false;
  fake::TickTimer();
  EXPECT_THAT(Texts(), ElementsAre(u"before", u"held"));
  fake::TickTimer();  // the look after a record
  EXPECT_FALSE(fake::RetryArmed()) << "a read that succeeded ends the retries";
  const int settled = Looks();
  fake::TickTimer(100);
  EXPECT_EQ(Looks(), settled);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, ListenerRetry,
    ::testing::Values(FailedReadCase{"Busy", &fake::ClipboardState::busy},
                      FailedReadCase{"DataNotGiven", &fake::ClipboardState::dataLost}),
    [](const ::testing::TestParamInfo<FailedReadCase>& info) { return info.param.name; });

TEST_F(ClipboardListener, ALowerMaximumFromOptionsIsLookedAtAgainWithoutAChange) {
  for (const char16_t* t : {u"a", u"b", u"c"}) Copy(t);
  // Dropping the newest entry leaves the clipboard's text unrecorded: the poll's next tick
  // records it again, and so must the listener, though the clipboard did not change.
  ChooseOptions([](Form& form) {
    fake::Type(form, "txtItems", u"2");
    fake::PressEnter(form);
  });
  fake::TickTimer();
  EXPECT_THAT(Texts(), ElementsAre(u"b", u"c"));
  EXPECT_TRUE(Entries().back().checked);
}

TEST_F(SavePowerSetting, ARefusedListenerLeavesThePollRunning) {
  fake::state().clipboardListenerRefused = true;
  EXPECT_FALSE(ApplySavePower(true));
  EXPECT_FALSE(fake::ClipboardListening());
  Copy(u"polled");
  EXPECT_THAT(Texts(), ElementsAre(u"polled"));
  EXPECT_EQ(fake::state().clipboardUpdatesDelivered, 0);
}

TEST_F(SavePowerSetting, OptionsTurnsTheListenerOnAndOffAtOnceAndStoresIt) {
  ChooseOptions([](Form& form) {
    EXPECT_EQ(form["chkPower"].Value(), kUnchecked);
    fake::Click(form, "chkPower");
    fake::PressEnter(form);
  });
  EXPECT_TRUE(fake::ClipboardListening());
  EXPECT_EQ(StoredSetting(kSavePowerKey), Text(u"Yes"));
  Copy(u"heard");
  EXPECT_EQ(fake::state().clipboardUpdatesDelivered, 1);

  ChooseOptions([](Form& form) {
    EXPECT_EQ(form["chkPower"].Value(), kChecked);
    fake::Click(form, "chkPower");
    fake::PressEnter(form);
  });
  EXPECT_FALSE(fake::ClipboardListening());
  EXPECT_EQ(StoredSetting(kSavePowerKey), Text(u"No"));
  Copy(u"polled");
  EXPECT_EQ(fake::state().clipboardUpdatesDelivered, 1);
  EXPECT_THAT(Texts(), ElementsAre(u"heard", u"polled"));

  // Cancel changes nothing.
  ChooseOptions([](Form& form) {
    fake::Click(form, "chkPower");
    fake::PressEscape(form);
  });
  EXPECT_FALSE(fake::ClipboardListening());
}

TEST_F(SavePowerSetting, StartUpListensOnlyForAStoredYes) {
  for (const char16_t* stored : {u"", u"No", u"yes", u"Yes"}) {
    ResetProgramState();
    fake::Reset();
    if (*stored != u'\0') StoreSetting(kSavePowerKey, stored);
    StartUp();
    EXPECT_EQ(fake::ClipboardListening(), Text(stored) == u"Yes") << ToUtf8(stored);
    EXPECT_EQ(SavePower, Text(stored) == u"Yes");
  }
}

}  // namespace
}  // namespace quorvel::testing
