// Other programs in the clipboard's way: one that holds it open, one that copies as fast as it
// can, one that reads it over and over. The program goes on polling and stays correct, and while
// it idles it is never in another program's way.
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "fixture.h"

namespace quorvel::e2e {
namespace {

std::string Whose(const ClipboardRun& run, DWORD programId) {
  std::string said;
  for (const auto& [pid, count] : run.refusedBy) {
    said += " " + std::to_string(count) + " by " +
            (pid == programId ? std::string("quorvel.exe")
             : pid == 0       ? std::string("an opener unknown (no window, or closed again)")
                              : "process " + std::to_string(pid)) +
            ";";
  }
  return said;
}

using HeldClipboard = EndToEnd;

TEST_F(HeldClipboard, ClearClipboardGivesUpQuietlyAndWorksOnceReleased) {
  Quorvel& quorvel = Start();
  Copy(u"kept");
  {
    ClipboardHolder holder;
    quorvel.RightClickIcon();
    // The program tries for about 100 ms, beeps and gives up, without a word.
    quorvel.ChooseByAccessKey('c');
    quorvel.Ticks(5);
    ASSERT_TRUE(quorvel.Running());
    ASSERT_EQ(quorvel.ShownWindow(), nullptr) << quorvel.DescribeShownWindow();
  }
  EXPECT_EQ(OtherProgramReads(), Text(u"kept")) << "the clipboard changed while it was held";
  Menu menu = quorvel.LeftClickIcon();
  EXPECT_EQ(menu.Shown(), HistoryLines({u"kept"}));
  quorvel.Dismiss();

  Menu commands = quorvel.RightClickIcon();
  EXPECT_EQ(commands.Shown(), FullCommandMenu());
  quorvel.ChooseByAccessKey('c');
  EXPECT_EQ(ClipboardFormatCount(), 0) << "Clear Clipboard failed once the clipboard was free";
}

TEST_F(HeldClipboard, TextCopiedWhileHeldIsRecordedOnceReleased) {
  Quorvel& quorvel = Start();
  Copy(u"before the hold");
  TraySpy tray;
  {
    // The holder changes the clipboard and keeps it open: for about half a second every poll
    // sees a new text it cannot read.
    ClipboardHolder holder(Text(u"copied while held"));
    quorvel.Ticks(40);
    ASSERT_EQ(quorvel.ShownWindow(), nullptr) << quorvel.DescribeShownWindow();
    Menu during = quorvel.LeftClickIcon();
    ASSERT_EQ(during.lines.size(), 1u) << "the history changed while its text could not be read";
    EXPECT_EQ(during.lines[0].text, Text(u"before the hold"));
    quorvel.Dismiss();
  }
  EXPECT_TRUE(tray.WaitFor([](const TrayRecord& r) { return r.tip == L"copied while held"; }, 5000))
      << "the text copied while the clipboard was held never became the tip";
  quorvel.Ticks();
  Menu menu = quorvel.LeftClickIcon();
  EXPECT_EQ(menu.Shown(), HistoryLines({u"before the hold", u"copied while held"}));
  quorvel.Dismiss();
}

constexpr int kStormCopies = 10000;
constexpr std::size_t kDefaultMaximum = 25;

Text StormText(int number) { return FromUtf8("storm " + std::to_string(number)); }

// The storm's number of a text it copied; 0 for any other.
int StormNumber(const Text& text) {
  const std::string prefix = "storm ";
  std::string bytes = Utf8(text);
  if (bytes.rfind(prefix, 0) != 0) return 0;
  return std::atoi(bytes.c_str() + prefix.size());
}

// The poll, and the listener of "Save Power" with its retries.
class ClipboardStorm : public EndToEnd, public ::testing::WithParamInterface<bool> {};

TEST_P(ClipboardStorm, TenThousandCopiesLeaveAConsistentHistory) {
  std::vector<Text> texts;
  for (int i = 1; i <= kStormCopies; ++i) texts.push_back(StormText(i));
  if (GetParam()) StoreSetting(L"Save Power", L"Yes");
  Quorvel& quorvel = Start();
  TraySpy tray;

  const long ticksBefore = quorvel.TickCount();
  const long updatesBefore = quorvel.ClipboardUpdates();
  ClipboardRun storm = OtherProgramCopiesEach(texts);
  const long ticksDuring = quorvel.TickCount() - ticksBefore;
  const long updatesDuring = quorvel.ClipboardUpdates() - updatesBefore;
  // A poll that finds the clipboard open tries again at the next tick, so the last text is
  // waited for rather than a count of ticks.
  const std::wstring lastTip = Wide(StormText(kStormCopies));
  EXPECT_TRUE(tray.WaitFor([&](const TrayRecord& r) { return r.tip == lastTip; }, 5000))
      << "the last text copied never became the tip";
  quorvel.Ticks();
  ASSERT_TRUE(quorvel.Running());

  // Each text the program records becomes its tip once.
  std::set<int> tipped;
  for (const TrayRecord& record : tray.Records()) {
    if (record.message != NIM_MODIFY || record.window != quorvel.PicHook()) continue;
    int number = StormNumber(FromUtf8(Utf8(record.tip)));
    ASSERT_NE(number, 0) << "a tip that is no storm text: " << Utf8(record.tip);
    tipped.insert(number);
  }
  Figure("storm, %s: %d copies in %.2f s (%.0f a second) over %ld timer ticks and %ld "
         "clipboard notices; %zu texts recorded (%.1f%%); the storm's opens were refused %d "
         "times:%s",
         GetParam() ? "listener" : "poll", storm.done, storm.seconds, storm.done / storm.seconds,
         ticksDuring, updatesDuring, tipped.size(),
         100.0 * static_cast<double>(tipped.size()) / storm.done, storm.refusedOpens,
         Whose(storm, quorvel.Id()).c_str());

  Menu menu = quorvel.LeftClickIcon();
  quorvel.Dismiss();
  SCOPED_TRACE(::testing::PrintToString(menu.Shown()));
  ASSERT_FALSE(menu.lines.empty());
  EXPECT_LE(menu.lines.size(), kDefaultMaximum);
  EXPECT_EQ(menu.lines.back().text, StormText(kStormCopies));
  int previous = 0;
  for (std::size_t i = 0; i < menu.lines.size(); ++i) {
    const MenuLine& line = menu.lines[i];
    int number = StormNumber(line.text);
    // Oldest first and each text once: the storm's numbers rise strictly down the menu.
    EXPECT_GT(number, previous) << "line " << i + 1;
    EXPECT_EQ(tipped.count(number), 1u) << "line " << i + 1 << " was never the tip";
    EXPECT_EQ(line.checked, i + 1 == menu.lines.size()) << "line " << i + 1;
    previous = number;
  }
}

INSTANTIATE_TEST_SUITE_P(Watchers, ClipboardStorm, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "Listener" : "Poll");
                         });

using IdleProgram = EndToEnd;

TEST_F(IdleProgram, NeverRefusesAnotherProgramsOpens) {
  constexpr int kCycles = 10000;
  Quorvel& quorvel = Start();
  Copy(u"idle text");
  quorvel.Ticks(3);

  const long ticksBefore = quorvel.TickCount();
  ClipboardRun reads = OtherProgramReadsRepeatedly(kCycles);
  const long ticksDuring = quorvel.TickCount() - ticksBefore;
  Figure("idle: %d open/read/close cycles in %.2f s over %ld poll ticks; %d opens refused:%s",
         kCycles, reads.seconds, ticksDuring, reads.refusedOpens, Whose(reads, quorvel.Id()).c_str());
  // An idle poll compares the clipboard's sequence number and opens nothing.
  EXPECT_EQ(reads.refusedOpens, 0) << Whose(reads, quorvel.Id());
  EXPECT_GT(ticksDuring, 0) << "the program did not poll while the other program read";

  Copy(u"after the reads");
  Menu menu = quorvel.LeftClickIcon();
  EXPECT_EQ(menu.Shown(), HistoryLines({u"idle text", u"after the reads"}));
  quorvel.Dismiss();
}

}  // namespace
}  // namespace quorvel::e2e
