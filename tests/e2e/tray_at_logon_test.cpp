// At logon the program can start before the shell takes icons. A window of the shell's tray class
// that refuses every record stands in for "no tray yet"; the tray that takes them comes later.
#include <algorithm>
#include <memory>
#include <vector>

#include "fixture.h"

namespace quorvel::e2e {
namespace {

using TrayAtLogon = EndToEnd;

int Adds(const std::vector<TrayRecord>& records) {
  int adds = 0;
  for (const TrayRecord& record : records) adds += record.message == NIM_ADD ? 1 : 0;
  return adds;
}

TEST_F(TrayAtLogon, TheIconAppearsWhenTheTrayComesTenSecondsAfterQuorvel) {
  auto noTrayYet = std::make_unique<TraySpy>(TrayAnswer::kRefuseEvery);
  const double started = Seconds();
  Quorvel& quorvel = Start();
  Copy(u"copied before the tray came");
  Sleep(static_cast<DWORD>(std::max(0.0, started + 10.0 - Seconds()) * 1000));

  // The new tray comes first, so that no record reaches Wine's own tray meanwhile.
  TraySpy tray;
  const double trayCame = Seconds();
  const std::vector<TrayRecord> refused = noTrayYet->Records();
  const int triesRefused = Adds(refused);
  noTrayYet.reset();
  auto added = tray.WaitFor(
      [&](const TrayRecord& r) { return r.message == NIM_ADD && r.window == quorvel.PicHook(); },
      5000);
  ASSERT_TRUE(added.has_value()) << "no icon was added to the tray that came late";
  EXPECT_EQ(added->tip, L"copied before the tray came") << "the tip of the newest copy";
  EXPECT_EQ(added->flags, static_cast<UINT>(NIF_MESSAGE | NIF_ICON | NIF_TIP));
  EXPECT_GE(triesRefused, 4) << "an add every 2 s while there was no tray";
  double firstAdd = 0, lastAdd = 0;
  for (const TrayRecord& r : refused) {
    if (r.message != NIM_ADD) continue;
    if (firstAdd == 0) firstAdd = r.seconds;
    lastAdd = r.seconds;
  }
  Figure("tray 10 s late: %d adds refused, %.2f s apart; the icon added %.2f s after the tray came",
         triesRefused, triesRefused > 1 ? (lastAdd - firstAdd) / (triesRefused - 1) : 0.0,
         added->seconds - trayCame);

  // Added once, the icon is not added again, and it follows the next copy.
  Sleep(2500);
  Copy(u"after the tray came");
  auto modified = tray.WaitFor(
      [](const TrayRecord& r) { return r.message == NIM_MODIFY && r.tip == L"after the tray came"; },
      5000);
  EXPECT_TRUE(modified.has_value()) << "the tip did not follow the next copy";
  EXPECT_EQ(Adds(tray.Records()), 1);
}

TEST_F(TrayAtLogon, AShellThatHasTheIconAlreadyGetsItModifiedOnce) {
  TraySpy tray(TrayAnswer::kHasTheIconAlready);
  Quorvel& quorvel = Start();
  auto modified = tray.WaitFor(
      [&](const TrayRecord& r) {
        return r.message == NIM_MODIFY && r.window == quorvel.PicHook();
      },
      5000);
  ASSERT_TRUE(modified.has_value()) << "no modify after the refused add";
  EXPECT_EQ(modified->flags, static_cast<UINT>(NIF_MESSAGE | NIF_ICON | NIF_TIP));
  EXPECT_EQ(modified->tip, L"Quorvel");
  Sleep(2500);
  EXPECT_EQ(Adds(tray.Records()), 1) << "no retry once the shell took the modify";
}

}  // namespace
}  // namespace quorvel::e2e
