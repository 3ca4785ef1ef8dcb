// "Save power while idle" end to end: the program hears each change through the system's notice
// instead of polling, records copies from Windows and X programs alike, keeps its check mark in
// step with Clear Clipboard, keeps up with a copy every 20 ms, and Options turns it on and off
// while the program runs.
#include <cwchar>
#include <set>
#include <string>
#include <vector>

#include "fixture.h"

namespace quorvel::e2e {
namespace {

constexpr DWORD kCloseMs = 5000;

// Clicks the check box as a person would and waits for the program to have taken the click.
void ClickPowerBox(HWND dialog, bool checkedAfter) {
  std::optional<ChildControl> power = FindControl(dialog, L"Button", L"Save &power while idle");
  ASSERT_TRUE(power.has_value()) << "Options has no \"Save &power while idle\"";
  ASSERT_NE(IsChecked(power->hwnd), checkedAfter);
  ClickAt(CentreOf(power->rect));
  for (int i = 0; i < 100 && IsChecked(power->hwnd) != checkedAfter; ++i) Sleep(10);
  ASSERT_EQ(IsChecked(power->hwnd), checkedAfter) << "the click did not reach the box";
}

using SavePower = EndToEnd;

// WM_TIMER messages over `ms` of idling: the poll's ticks, or a listener's stray retries.
long TimerTicksOver(Quorvel& quorvel, DWORD ms) {
  const long before = quorvel.TickCount();
  Sleep(ms);
  return quorvel.TickCount() - before;
}

TEST_F(SavePower, RecordsWindowsAndXCopiesAndFollowsClearClipboardWithoutATimer) {
  StoreSetting(L"Save Power", L"Yes");
  Quorvel& quorvel = Start();
  ASSERT_TRUE(quorvel.ListenerExpected());
  EXPECT_EQ(TimerTicksOver(quorvel, 500), 0) << "the poll timer still runs";

  Copy(u"from a Windows program");
  XProgramCopies(u"from an X program");
  quorvel.Ticks();
  EXPECT_GE(quorvel.ClipboardUpdates(), 2);
  Menu menu = quorvel.LeftClickIcon();
  EXPECT_EQ(menu.Shown(), HistoryLines({u"from a Windows program", u"from an X program"}));
  quorvel.Dismiss();

  quorvel.RightClickIcon();
  quorvel.ChooseByAccessKey('c');
  menu = quorvel.LeftClickIcon();
  EXPECT_EQ(menu.Shown(), HistoryLines({u"from a Windows program", u"from an X program"}, false))
      << "Clear Clipboard left the check mark";
  quorvel.Dismiss();

  Copy(u"from an X program");
  menu = quorvel.LeftClickIcon();
  EXPECT_EQ(menu.Shown(), HistoryLines({u"from a Windows program", u"from an X program"}));
  quorvel.Dismiss();
  EXPECT_LE(TimerTicksOver(quorvel, 500), 2) << "idle, yet the program keeps waking";
}

// A copy every 20 ms: the listener's retries and the looks after each record keep pace. How
// many it records against the poll is a figure of scripts/bench.
TEST_F(SavePower, PacedCopiesAreRecordedOnceEachInOrderAndTheLastIsChecked) {
  constexpr int kCopies = 1000;
  StoreSetting(L"Save Power", L"Yes");
  Quorvel& quorvel = Start();
  TraySpy tray;
  const long updatesBefore = quorvel.ClipboardUpdates();
  const long ticksBefore = quorvel.TickCount();
  std::vector<Text> texts;
  for (int i = 1; i <= kCopies; ++i) texts.push_back(FromUtf8("paced " + std::to_string(i)));
  for (const Text& text : texts) {
    OtherProgramCopies(text);
    Sleep(20);
  }
  EXPECT_TRUE(tray.WaitFor([&](const TrayRecord& r) { return r.tip == Wide(texts.back()); }, 5000))
      << "the last text copied never became the tip";
  quorvel.Ticks();

  // Each text recorded becomes the tip once, in the order copied.
  std::set<int> tipped;
  int previous = 0;
  for (const TrayRecord& record : tray.Records()) {
    if (record.message != NIM_MODIFY || record.window != quorvel.PicHook()) continue;
    int number = 0;
    ASSERT_EQ(std::swscanf(record.tip.c_str(), L"paced %d", &number), 1) << Utf8(record.tip);
    ASSERT_GT(number, previous) << "a tip went back or came twice";
    previous = number;
    tipped.insert(number);
  }
  Figure("listener, %d copies 20 ms apart: %zu recorded, over %ld clipboard notices and %ld "
         "timer ticks", kCopies, tipped.size(),
         quorvel.ClipboardUpdates() - updatesBefore, quorvel.TickCount() - ticksBefore);

  Menu menu = quorvel.LeftClickIcon();
  quorvel.Dismiss();
  ASSERT_EQ(menu.lines.size(), 25u);
  EXPECT_EQ(menu.lines.back().text, texts.back());
  previous = 0;
  for (std::size_t i = 0; i < menu.lines.size(); ++i) {
    int number = 0;
    ASSERT_EQ(std::swscanf(Wide(menu.lines[i].text).c_str(), L"paced %d", &number), 1);
    EXPECT_GT(number, previous) << "line " << i + 1;
    EXPECT_EQ(tipped.count(number), 1u) << "line " << i + 1 << " was never the tip";
    EXPECT_EQ(menu.lines[i].checked, i + 1 == menu.lines.size()) << "line " << i + 1;
    previous = number;
  }
}

TEST_F(SavePower, OptionsTurnsItOnAndOffWhileTheProgramRuns) {
  Quorvel& quorvel = Start();
  ASSERT_FALSE(quorvel.ListenerExpected()) << "a first run polls";
  EXPECT_GT(TimerTicksOver(quorvel, 300), 5);

  HWND dialog = OpenFromCommandMenu('o', L"Options");
  ASSERT_NE(dialog, nullptr);
  ASSERT_NO_FATAL_FAILURE(ClickPowerBox(dialog, true));
  SaveWindowPicture(L"options-save-power", dialog);
  PressKeys({VK_RETURN});
  ASSERT_TRUE(WaitUntilClosed(dialog, kCloseMs));
  quorvel.ExpectListener(true);
  EXPECT_EQ(StoredText(kSettingsKey, L"Save Power"), "Yes");
  EXPECT_LE(TimerTicksOver(quorvel, 500), 2) << "the poll timer still runs";
  Copy(u"heard");

  dialog = OpenFromCommandMenu('o', L"Options");
  ASSERT_NE(dialog, nullptr);
  ASSERT_NO_FATAL_FAILURE(ClickPowerBox(dialog, false));
  PressKeys({VK_RETURN});
  ASSERT_TRUE(WaitUntilClosed(dialog, kCloseMs));
  quorvel.ExpectListener(false);
  EXPECT_EQ(StoredText(kSettingsKey, L"Save Power"), "No");
  EXPECT_GT(TimerTicksOver(quorvel, 300), 5) << "the poll did not come back";
  const long updates = quorvel.ClipboardUpdates();
  Copy(u"polled");
  EXPECT_EQ(quorvel.ClipboardUpdates(), updates) << "the listener was not removed";

  Menu menu = quorvel.LeftClickIcon();
  EXPECT_EQ(menu.Shown(), HistoryLines({u"heard", u"polled"}));
  quorvel.Dismiss();
}

}  // namespace
}  // namespace quorvel::e2e
