// The tray icon follows the taskbar's colours as Windows announces their change, without a
// restart: the icon for a light taskbar is the dark one, and the other way round.
#include <optional>

#include "fixture.h"

namespace quorvel::e2e {
namespace {

constexpr wchar_t kPersonalize[] =
    L"HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";

void SetLightTaskbar(bool light) {
  RegOutcome done = RegTool(L"add \"" + std::wstring(kPersonalize) +
                            L"\" /v SystemUsesLightTheme /t REG_DWORD /d " +
                            (light ? L"1" : L"0") + L" /f");
  if (done.exitCode != 0) throw DriverError("reg add SystemUsesLightTheme failed: " + done.output);
}

// Windows tells every top-level window so when the user switches between light and dark.
void AnnounceColourChange() {
  SendMessageTimeoutW(HWND_BROADCAST, WM_SETTINGCHANGE, 0,
                      reinterpret_cast<LPARAM>(L"ImmersiveColorSet"), SMTO_ABORTIFHUNG, 2000,
                      nullptr);
}

class TaskbarColours : public EndToEnd {
 protected:
  void TearDown() override {
    RegTool(L"delete \"" + std::wstring(kPersonalize) + L"\" /v SystemUsesLightTheme /f");
    EndToEnd::TearDown();
  }
};

TEST_F(TaskbarColours, TheTrayIconChangesWithThemWithoutARestart) {
  SetLightTaskbar(false);
  TraySpy tray;
  Quorvel& quorvel = Start();
  std::optional<TrayRecord> added =
      tray.WaitFor([](const TrayRecord& r) { return r.message == NIM_ADD; }, 5000);
  ASSERT_TRUE(added.has_value());
  ASSERT_EQ(added->iconBitsPerPixel, 32u);
  Copy(u"the tip stays");

  // Every tip change sends the icon too: only what comes after the announcement counts.
  SetLightTaskbar(true);
  const double switched = Seconds();
  AnnounceColourChange();
  auto forLight = tray.WaitFor(
      [&](const TrayRecord& r) {
        return r.message == NIM_MODIFY && r.seconds > switched && (r.flags & NIF_ICON) != 0 &&
               r.tip == L"the tip stays" && r.iconBrightness > 0;
      },
      5000);
  ASSERT_TRUE(forLight.has_value()) << "no new icon after the switch to a light taskbar";
  Figure("tray icon brightness: %.0f on a dark taskbar, %.0f on a light one",
         added->iconBrightness, forLight->iconBrightness);
  EXPECT_LT(forLight->iconBrightness + 30, added->iconBrightness)
      << "the light taskbar's icon is not the darker one";

  SetLightTaskbar(false);
  const double switchedBack = Seconds();
  AnnounceColourChange();
  auto back = tray.WaitFor(
      [&](const TrayRecord& r) {
        return r.message == NIM_MODIFY && r.seconds > switchedBack && r.iconBrightness > 0;
      },
      5000);
  ASSERT_TRUE(back.has_value()) << "no new icon after the switch back";
  EXPECT_NEAR(back->iconBrightness, added->iconBrightness, 1.0);
  EXPECT_TRUE(quorvel.Running());
}

}  // namespace
}  // namespace quorvel::e2e
