// The first start's notice as the shell receives it: a window of the shell's tray class stands in
// for the shell and reads each record; and as Wine's own tray shows it.
#include <optional>

#include "fixture.h"

namespace quorvel::e2e {
namespace {

constexpr UINT kBalloonClick = WM_USER + 5;  // NIN_BALLOONUSERCLICK
constexpr DWORD kBalloonFlags = NIIF_USER | NIIF_LARGE_ICON | NIIF_RESPECT_QUIET_TIME;

class Welcome : public EndToEnd {
 protected:
  void SetUp() override {
    EndToEnd::SetUp();
    ResetStoredState(/*firstStart=*/true);
  }

  static std::optional<TrayRecord> Balloon(const TraySpy& tray, DWORD ms) {
    return tray.WaitFor([](const TrayRecord& r) { return (r.flags & NIF_INFO) != 0; }, ms);
  }
};

TEST_F(Welcome, TheFirstStartShowsTheBalloonWhoseClickOpensTheHistoryAndTheSecondStartDoesNot) {
  {
    TraySpy tray;
    Quorvel& quorvel = Start();
    std::optional<TrayRecord> balloon = Balloon(tray, 5000);
    ASSERT_TRUE(balloon.has_value()) << "no balloon at the first start";
    EXPECT_EQ(balloon->message, static_cast<DWORD>(NIM_MODIFY));
    EXPECT_EQ(balloon->window, quorvel.PicHook());
    EXPECT_EQ(balloon->flags, static_cast<UINT>(NIF_INFO)) << "the icon's own record is not resent";
    EXPECT_EQ(balloon->infoTitle, L"Quorvel is running");
    EXPECT_EQ(balloon->info, L"Click this icon for the texts you copy. Right-click it for Options.");
    EXPECT_EQ(balloon->infoFlags, kBalloonFlags);
    EXPECT_EQ(StoredText(kSettingsKey, kWelcomeShown), std::optional<std::string>("Yes"));
    int adds = 0;
    for (const TrayRecord& r : tray.Records()) adds += r.message == NIM_ADD ? 1 : 0;
    EXPECT_EQ(adds, 1);

    // The shell tells the program that the balloon was clicked as it tells a click on the icon.
    Menu menu = quorvel.MenuAfter([&] { quorvel.SendTrayMessage(kBalloonClick); },
                                  "the balloon's click");
    EXPECT_EQ(menu.Shown(), std::vector<std::string>{"( ) No items"});
    quorvel.Dismiss();
    quorvel.PostClose();
    ASSERT_TRUE(quorvel.WaitForExit(5000));
  }
  TraySpy tray;
  Quorvel& again = Start();
  ASSERT_TRUE(tray.WaitFor([](const TrayRecord& r) { return r.message == NIM_ADD; }, 5000));
  again.Ticks(20);
  EXPECT_FALSE(Balloon(tray, 0).has_value()) << "a balloon at the second start";
}

TEST_F(Welcome, WithAHotkeySetTheBalloonNamesIt) {
  StoreSetting(L"Hotkey", L"Ctrl+Alt+V");
  TraySpy tray;
  Start();
  std::optional<TrayRecord> balloon = Balloon(tray, 5000);
  ASSERT_TRUE(balloon.has_value());
  EXPECT_EQ(balloon->info,
            L"Click this icon, or press Ctrl+Alt+V where you type, for the texts you copy. "
            L"Right-click it for Options.");
}

// Wine's own tray, for the picture: whatever it draws of a balloon.
TEST_F(Welcome, WinesTrayShowsTheBalloon) {
  Start();
  // Wine's tray shows a balloon a moment after its icon is drawn.
  Sleep(3500);
  // The stand-alone tray window stands at the screen's top left corner, its balloon under it.
  SaveScreenshot(ArtifactPath(L"welcome-balloon"), RECT{0, 0, 640, 240});
  EXPECT_EQ(StoredText(kSettingsKey, kWelcomeShown), std::optional<std::string>("Yes"));
}

}  // namespace
}  // namespace quorvel::e2e
