// The shell's tray comes back after a crash or a restart of the shell and knows no icons: it
// says so with the "TaskbarCreated" broadcast, and the program adds its icon again, tip and all.
#include <string>

#include "fixture.h"

namespace quorvel::e2e {
namespace {

using ShellRestart = EndToEnd;

TEST_F(ShellRestart, TaskbarCreatedBringsTheIconBackWithTheCurrentTip) {
  Quorvel& quorvel = Start();
  Copy(u"  the newest text, trimmed in the tip  ");
  // The new shell: a tray window that has no record of the program's icon.
  TraySpy tray;
  const UINT taskbarCreated = RegisterWindowMessageW(L"TaskbarCreated");
  ASSERT_NE(taskbarCreated, 0u);
  // The shell broadcasts it to every top-level window; the program's is its hidden host.
  ASSERT_TRUE(PostMessageW(HWND_BROADCAST, taskbarCreated, 0, 0));

  auto added = tray.WaitFor([&](const TrayRecord& r) { return r.message == NIM_ADD; }, 5000);
  ASSERT_TRUE(added.has_value()) << "no icon was added after TaskbarCreated";
  EXPECT_EQ(added->window, quorvel.PicHook());
  EXPECT_EQ(added->id, 1u);
  EXPECT_EQ(added->flags, static_cast<UINT>(NIF_MESSAGE | NIF_ICON | NIF_TIP));
  EXPECT_EQ(added->tip, L"the newest text, trimmed in the tip");

  // The icon the new shell has is the one the program goes on with.
  Copy(u"after the restart");
  auto modified = tray.WaitFor(
      [](const TrayRecord& r) { return r.message == NIM_MODIFY && r.tip == L"after the restart"; },
      5000);
  EXPECT_TRUE(modified.has_value()) << "the tip did not follow the next copy";
  quorvel.Ticks();
  int adds = 0;
  for (const TrayRecord& record : tray.Records()) adds += record.message == NIM_ADD ? 1 : 0;
  EXPECT_EQ(adds, 1) << "one broadcast, one icon";

  Menu menu = quorvel.LeftClickIcon();
  EXPECT_EQ(menu.Shown(),
            HistoryLines({u"the newest text, trimmed in the tip", u"after the restart"}));
  quorvel.Dismiss();
}

TEST_F(ShellRestart, TaskbarCreatedSentToTheHostClassWithNoCopyYetAddsTheProductName) {
  Quorvel& quorvel = Start();
  TraySpy tray;
  HWND host = FindWindowW(L"QuorvelHost", nullptr);
  ASSERT_NE(host, nullptr);
  // Sent, not posted: the answer comes after the program has handled it.
  SendMessageW(host, RegisterWindowMessageW(L"TaskbarCreated"), 0, 0);
  auto added = tray.WaitFor([](const TrayRecord& r) { return r.message == NIM_ADD; }, 5000);
  ASSERT_TRUE(added.has_value()) << "no icon was added after TaskbarCreated";
  EXPECT_EQ(added->window, quorvel.PicHook());
  EXPECT_EQ(added->tip, L"Quorvel");
  ASSERT_TRUE(quorvel.Running());
}

}  // namespace
}  // namespace quorvel::e2e
