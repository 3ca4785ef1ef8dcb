#include <gmock/gmock.h>

#include <limits>

#include "platform/app.h"
#include "platform/errors.h"
#include "platform/message_box.h"
#include "shell/start_up.h"
#include "platform/value_of_text.h"
#include "unit/program_fixture.h"

namespace quorvel::testing {
namespace {

using ::testing::ElementsAre;

struct NumberCase {
  const char* name;
  Text text;
  double value;
  int16_t maxItems;  // what start-up makes of it as the stored "Max Items"
};

class NumberTexts : public ::testing::TestWithParam<NumberCase> {};

TEST_P(NumberTexts, ValueAndMaximum) {
  EXPECT_DOUBLE_EQ(ValueOfText(GetParam().text), GetParam().value);
  EXPECT_EQ(MaxItemsFromSetting(GetParam().text), GetParam().maxItems);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NumberTexts,
    ::testing::Values(NumberCase{"Plain", u"25", 25, 25}, NumberCase{"BlankLed", u" 7", 7, 7},
                      NumberCase{"HalfDown", u"2.5", 2.5, 2}, NumberCase{"HalfUp", u"3.5", 3.5, 4},
                      NumberCase{"Fraction", u"1.5", 1.5, 2},
                      NumberCase{"TrailingLetters", u"12abc", 12, 12},
                      NumberCase{"SecondPeriodEnds", u"1.2.3", 1.2, 1},
                      NumberCase{"NoNumber", u"abc", 0, 25}, NumberCase{"Empty", u"", 0, 25},
                      NumberCase{"Negative", u"-5", -5, 25}, NumberCase{"Zero", u"0", 0, 25},
                      NumberCase{"JustAbove", u"101", 101, 25},
                      NumberCase{"Highest", u"100", 100, 100},
                      NumberCase{"Overflow", u"40000", 40000, 25},
                      NumberCase{"HugeOverflow", Text(400, u'9'), std::numeric_limits<double>::infinity(), 25},
                      NumberCase{"LeadingPeriod", u".5", 0.5, 25},
                      NumberCase{"SignAlone", u"-", 0, 25}),
    [](const ::testing::TestParamInfo<NumberCase>& info) { return info.param.name; });

TEST(ToInteger, RoundsHalfToEvenAndReportsOverflow) {
  EXPECT_EQ(ToInteger16(0.5), 0);
  EXPECT_EQ(ToInteger16(1.5), 2);
  EXPECT_EQ(ToInteger16(-2.5), -2);
  EXPECT_EQ(ToInteger16(32767.4), 32767);
  EXPECT_EQ(ToInteger16(-32768), -32768);
  for (double v : {32767.5, -32768.6, 1e300}) {
    try {
      ToInteger16(v);
      ADD_FAILURE() << v;
    } catch (const RuntimeError& e) {
      EXPECT_EQ(e.number(), kErrOverflow);
    }
  }
  EXPECT_EQ(ToInteger32(514.0 * 15 / 15), 514);
}

class StartUpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetProgramState();
    fake::Reset();
    // Not the first start: the first start's notice has its own tests.
    Store(u"Welcome Shown", u"Yes");
  }
  void TearDown() override { ResetProgramState(); }

  static void Store(const char16_t* key, const char16_t* value) {
    StoreSetting(key, value);
  }
  static bool ClearShown() {
    return frmMain().mnuClear.Visible() && frmMain().mnuSepClear.Visible();
  }
};

TEST_F(StartUpTest, NoStoredSettingsGiveTheDefaultsAndStartUpWritesNoneOfThem) {
  StartUp();
  EXPECT_EQ(MaxItems, 25);
  EXPECT_TRUE(ClearShown());
  ASSERT_EQ(fake::state().trayCalls.size(), 1u);
  EXPECT_EQ(fake::state().trayCalls[0].message, kNimAdd);
  EXPECT_EQ(fake::state().registry.keys.at(SettingsKey()).size(), 1u)
      << "start-up writes nothing beside the notice's mark";
}

TEST_F(StartUpTest, ReadsTheStoredMaximumAndWritesNothingBackForABrokenOne) {
  Store(u"Max Items", u"7");
  StartUp();
  EXPECT_EQ(MaxItems, 7);
  ResetProgramState();
  Store(u"Max Items", u"40000");
  StartUp();
  EXPECT_EQ(MaxItems, 25);
  EXPECT_EQ(StoredSetting(u"Max Items"), Text(u"40000"));
}

TEST_F(StartUpTest, OnlyAnExactNoHidesClearClipboard) {
  struct Case {
    const char16_t* stored;
    bool shown;
  };
  for (Case c : {Case{u"No", false}, Case{u"no", true}, Case{u"NO", true}, Case{u" No", true},
                 Case{u"No ", true}, Case{u"Yes", true}}) {
    ResetProgramState();
    fake::Reset();
    Store(u"Clear Clipboard", c.stored);
    StartUp();
    EXPECT_EQ(ClearShown(), c.shown) << ToUtf8(c.stored);
    EXPECT_EQ(frmMain().mnuClear.Visible(), frmMain().mnuSepClear.Visible());
  }
}

TEST_F(StartUpTest, TheHostWindowExistsBeforeTheIconIsAdded) {
  Store(u"Clear Clipboard", u"No");
  StartUp();
  EXPECT_THAT(fake::state().events, ElementsAre("host window created", "Shell_NotifyIconW 0"));
}

TEST_F(StartUpTest, ASecondInstanceSaysSoAndEndsWithoutTouchingAnything) {
  fake::state().otherInstanceRunning = true;
  Store(u"Max Items", u"7");
  fake::state().msgBoxAnswers = {MsgBoxResult::kOk};
  EXPECT_THROW(StartUp(), fake::ProcessEnded);
  ASSERT_EQ(fake::state().msgBoxes.size(), 1u);
  const fake::MsgBoxRecord& box = fake::state().msgBoxes[0];
  EXPECT_EQ(box.prompt, u"Only one copy of Quorvel is allowed to run at one time.");
  EXPECT_EQ(box.style, kMbOk + kMbIconInformation);
  EXPECT_EQ(box.title, u"Quorvel");
  EXPECT_FALSE(FrmMainExists());
  EXPECT_TRUE(fake::state().trayCalls.empty());
  EXPECT_EQ(MaxItems, 25) << "no setting was read";
}

// Every road out: the Exit command, the end of the session, a close request from outside.
class ShutDownRoads : public StartUpTest, public ::testing::WithParamInterface<int> {};

TEST_P(ShutDownRoads, RemoveTheIconOnceAndEndTheProcess) {
  StartUp();
  fake::TickTimer();
  auto road = [] {
    switch (GetParam()) {
      case 0: {
        fake::state().onPopup = [](const std::vector<MenuLine>& lines) {
          return std::optional<std::size_t>(lines.size() - 1);  // "E&xit"
        };
        fake::TrayCallback(kWmRButtonUp);
        break;
      }
      case 1: fake::CloseRequest(kUnloadAppWindows); break;
      default: fake::CloseRequest(kUnloadFormControlMenu); break;
    }
  };
  try {
    road();
    ADD_FAILURE() << "the process went on";
  } catch (const fake::ProcessEnded& end) {
    EXPECT_EQ(end.exitCode, 0u) << "an orderly end";
  }
  const auto& calls = fake::state().trayCalls;
  EXPECT_EQ(std::count_if(calls.begin(), calls.end(),
                          [](const fake::TrayCall& c) { return c.message == kNimDelete; }),
            1);
  EXPECT_EQ(calls.back().message, kNimDelete);
  EXPECT_EQ(fake::state().events.back(), "process ended");
}

std::string RoadName(const ::testing::TestParamInfo<int>& info) {
  static const char* const kNames[] = {"Exit", "EndOfSession", "CloseRequest"};
  return kNames[info.param];
}

INSTANTIATE_TEST_SUITE_P(Roads, ShutDownRoads, ::testing::Values(0, 1, 2), RoadName);

TEST_F(StartUpTest, AnErrorInATickStopsEventsAndRemovesTheIconBeforeItsOneBox) {
  app::SetUnhandledErrorCleanup(RemoveTrayIcon);
  StartUp();
  fake::CopyText(u"seen");
  fake::TickTimer();
  fake::state().events.clear();
  fake::state().clipboard.faulty = true;
  fake::CopyText(u"never seen");
  // Under the box: the timer fires and the user clicks the icon, as a modal loop would let them.
  std::size_t trayCallsUnderTheBox = 0;
  fake::state().whileMsgBoxOpen = [&] {
    trayCallsUnderTheBox = fake::state().trayCalls.size();
    fake::TickTimer(3);
    fake::TrayCallback(kWmLButtonUp);
    fake::TrayCallback(kWmRButtonUp);
  };
  try {
    fake::TickTimer();
    ADD_FAILURE() << "the process went on";
  } catch (const fake::ProcessEnded& end) {
    EXPECT_NE(end.exitCode, 0u) << "whoever started it sees a failure";
  }
  ASSERT_EQ(fake::state().unhandledErrors.size(), 1u);
  EXPECT_EQ(fake::state().unhandledErrors[0].first, kErrInternal);
  EXPECT_EQ(fake::state().events,
            (std::vector<std::string>{"events stopped", "Shell_NotifyIconW 2", "error box",
                                      "process ended"}));
  EXPECT_EQ(fake::state().trayCalls.size(), trayCallsUnderTheBox) << "no tip change under it";
  EXPECT_TRUE(fake::state().popups.empty());
  EXPECT_EQ(ItemCount, 1);
  app::SetUnhandledErrorCleanup({});
}

}  // namespace
}  // namespace quorvel::testing
