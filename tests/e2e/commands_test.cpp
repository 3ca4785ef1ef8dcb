// The tray icon's callbacks, the command menu, and the program's life from the outside: a second
// copy, the ways to end it, and another program in its way.
#include <ostream>
#include <string>
#include <vector>

#include "fixture.h"

namespace quorvel::e2e {
namespace {

using CommandMenu = EndToEnd;

TEST_F(CommandMenu, ClearClipboardEmptiesTheClipboardAndKeepsTheHistory) {
  Quorvel& quorvel = Start();
  Copy(u"kept one");
  Copy(u"kept two");

  Menu commands = quorvel.RightClickIcon();
  EXPECT_EQ(commands.Shown(), FullCommandMenu());
  SaveMenuPicture(L"command-menu");
  quorvel.ChooseByAccessKey('c');

  EXPECT_EQ(ClipboardFormatCount(), 0);
  Menu history = quorvel.LeftClickIcon();
  EXPECT_EQ(history.Shown(), HistoryLines({u"kept one", u"kept two"}, false));
  quorvel.Dismiss();
}

struct ClearSetting {
  const wchar_t* stored;  // nullptr: no value stored
  bool shown;
};

void PrintTo(const ClearSetting& setting, std::ostream* out) {
  *out << (setting.stored == nullptr ? std::string("no value") : Utf8(std::wstring(setting.stored)));
}

class ClearClipboardSetting : public EndToEnd,
                              public ::testing::WithParamInterface<ClearSetting> {};

TEST_P(ClearClipboardSetting, ShowsOrHidesTheCommandAndItsSeparator) {
  if (GetParam().stored != nullptr) StoreSetting(L"Clear Clipboard", GetParam().stored);
  Quorvel& quorvel = Start();
  const std::vector<std::string> withoutClear = {"[ ] &About...", "[ ] &Options...", "[ ] E&xit"};
  Menu commands = quorvel.RightClickIcon();
  EXPECT_EQ(commands.Shown(), GetParam().shown ? FullCommandMenu() : withoutClear);
  quorvel.Dismiss();
}

// Only "No" exactly hides the command.
INSTANTIATE_TEST_SUITE_P(StoredTexts, ClearClipboardSetting,
                         ::testing::Values(ClearSetting{nullptr, true}, ClearSetting{L"Yes", true},
                                           ClearSetting{L"No", false}, ClearSetting{L"no", true}),
                         [](const ::testing::TestParamInfo<ClearSetting>& info) {
                           return info.param.stored == nullptr
                                      ? std::string("missing")
                                      : TestNameOf(Utf8(std::wstring(info.param.stored)));
                         });

using TrayIcon = EndToEnd;

TEST_F(TrayIcon, OnlyButtonReleasesOpenMenus) {
  Quorvel& quorvel = Start();
  const long opened = quorvel.MenusOpened();
  for (UINT message : {WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONDBLCLK, WM_RBUTTONDOWN,
                       WM_RBUTTONDBLCLK, WM_MBUTTONUP}) {
    quorvel.SendTrayMessage(message);
  }
  quorvel.Ticks(3);
  EXPECT_EQ(quorvel.MenusOpened(), opened);
}

using SingleInstance = EndToEnd;

TEST_F(SingleInstance, SecondCopyIsRefusedWithItsMessageAndEnds) {
  Quorvel& first = Start();
  Copy(u"before the second copy");

  Process second(Here() + L"quorvel.exe", L"");
  HWND box = WaitForTopWindow(L"#32770", L"Quorvel", second.Id(), 10000);
  ASSERT_NE(box, nullptr) << "the second copy showed no message box captioned \"Quorvel\"";
  std::vector<std::wstring> texts;
  std::vector<ChildControl> buttons;
  for (const ChildControl& child : ChildControls(box)) {
    if (child.className == L"Button") buttons.push_back(child);
    else if (!child.text.empty()) texts.push_back(child.text);
  }
  EXPECT_EQ(texts, std::vector<std::wstring>{
                       L"Only one copy of Quorvel is allowed to run at one time."});
  ASSERT_EQ(buttons.size(), 1u);
  EXPECT_EQ(buttons[0].text, L"OK");
  EXPECT_FALSE(HasWindowOfClass(second.Id(), L"QuorvelHost")) << "the second copy made a host window";
  SaveWindowPicture(L"second-copy-refused", box);

  ClickAt(CentreOf(buttons[0].rect));
  ASSERT_TRUE(second.WaitForExit(5000)) << "the second copy did not end after OK";
  EXPECT_EQ(second.ExitCode(), 0u);

  ASSERT_TRUE(first.Running());
  Copy(u"after the second copy");
  Menu menu = first.LeftClickIcon();
  EXPECT_EQ(menu.Shown(), HistoryLines({u"before the second copy", u"after the second copy"}));
  first.Dismiss();
  EXPECT_TRUE(first.IconShown());
}

enum class WayOut { kExitCommand, kCloseRequest };

void PrintTo(WayOut way, std::ostream* out) {
  *out << (way == WayOut::kExitCommand ? "the Exit command" : "WM_CLOSE from another process");
}

class Ending : public EndToEnd, public ::testing::WithParamInterface<WayOut> {};

TEST_P(Ending, EndsTheProgramAndRemovesItsIcon) {
  Quorvel& quorvel = Start();
  Copy(u"lost at exit");
  ASSERT_TRUE(quorvel.IconShown());

  if (GetParam() == WayOut::kExitCommand) {
    quorvel.RightClickIcon();
    quorvel.ChooseByAccessKey('x');
  } else {
    // What another process, a task manager say, does to ask a program to end.
    quorvel.PostClose();
  }
  ASSERT_TRUE(quorvel.WaitForExit(5000)) << "quorvel.exe is still running";
  EXPECT_EQ(quorvel.ExitCode(), 0u);
  // A program that is killed leaves its icon behind; this one must have removed it.
  EXPECT_FALSE(quorvel.IconShown());
}

INSTANTIATE_TEST_SUITE_P(WaysOut, Ending,
                         ::testing::Values(WayOut::kExitCommand, WayOut::kCloseRequest),
                         [](const ::testing::TestParamInfo<WayOut>& info) {
                           return std::string(info.param == WayOut::kExitCommand ? "ExitCommand"
                                                                                  : "CloseRequest");
                         });

using BusyClipboard = EndToEnd;

TEST_F(BusyClipboard, RestoreWhileAnotherProgramHoldsItLeavesTheProgramWorking) {
  Quorvel& quorvel = Start();
  Copy(u"older");
  Copy(u"newer");
  {
    ClipboardHolder holder;
    Menu menu = quorvel.LeftClickIcon();
    // The program tries for about 100 ms, beeps and gives up, without a word.
    quorvel.Choose(menu, 0);
    quorvel.Ticks(5);
    ASSERT_TRUE(quorvel.Running());
    ASSERT_EQ(quorvel.ShownWindow(), nullptr) << quorvel.DescribeShownWindow();
  }
  quorvel.Ticks();
  EXPECT_EQ(OtherProgramReads(), Text(u"newer"));
  Menu menu = quorvel.LeftClickIcon();
  ASSERT_EQ(menu.Shown(), HistoryLines({u"older", u"newer"}));

  // Once the clipboard is free again, the same restore works.
  quorvel.Choose(menu, 0);
  EXPECT_EQ(OtherProgramReads(), Text(u"older"));
  menu = quorvel.LeftClickIcon();
  EXPECT_EQ(menu.Shown(), HistoryLines({u"newer", u"older"}));
  quorvel.Dismiss();
}

}  // namespace
}  // namespace quorvel::e2e
