// The dialogs behind the command menu, opened from the tray and worked with keys and clicks.
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "fixture.h"
#include "version.h"

namespace quorvel::e2e {
namespace {

// The About box has no title bar, hence no caption.
constexpr wchar_t kAboutCaption[] = L"";
constexpr DWORD kCloseMs = 5000;

std::vector<std::wstring> LabelsOf(HWND dialog) {
  std::vector<std::wstring> labels;
  for (const ChildControl& child : ChildControls(dialog)) {
    if (child.className == L"Static" && !child.text.empty()) labels.push_back(child.text);
  }
  return labels;
}

std::wstring Upper(std::wstring text) {
  CharUpperBuffW(text.data(), static_cast<DWORD>(text.size()));
  return text;
}

enum class CloseBy { kEnter, kEsc, kOkButton };

void PrintTo(CloseBy way, std::ostream* out) {
  *out << (way == CloseBy::kEnter ? "Enter" : way == CloseBy::kEsc ? "Esc" : "a click on OK");
}

class AboutBoxCloses : public EndToEnd, public ::testing::WithParamInterface<CloseBy> {};

TEST_P(AboutBoxCloses, AfterShowingNameAndVersion) {
  Start();
  HWND box = OpenFromCommandMenu('a', kAboutCaption);
  ASSERT_NE(box, nullptr) << "\"&About...\" showed no dialog";
  std::vector<std::wstring> labels = LabelsOf(box);
  ASSERT_GE(labels.size(), 2u);
  EXPECT_EQ(labels[0], L"Quorvel");
  EXPECT_EQ(Utf8(labels[1]), "Version " QUORVEL_VERSION_TEXT);
  if (GetParam() == CloseBy::kEnter) SaveWindowPicture(L"about-box", box);

  switch (GetParam()) {
    case CloseBy::kEnter: PressKeys({VK_RETURN}); break;
    case CloseBy::kEsc: PressKeys({VK_ESCAPE}); break;
    case CloseBy::kOkButton: ClickButton(box, L"&OK"); break;
  }
  EXPECT_TRUE(WaitUntilClosed(box, kCloseMs)) << "the About box is still open";
  EXPECT_TRUE(Program().Running());
}

INSTANTIATE_TEST_SUITE_P(Ways, AboutBoxCloses,
                         ::testing::Values(CloseBy::kEnter, CloseBy::kEsc, CloseBy::kOkButton),
                         [](const ::testing::TestParamInfo<CloseBy>& info) {
                           return std::string(info.param == CloseBy::kEnter ? "Enter"
                                              : info.param == CloseBy::kEsc ? "Esc"
                                                                            : "OkButton");
                         });

using AboutBox = EndToEnd;

TEST_F(AboutBox, StaysOneWindowWhileTheMenusAndThePollGoOn) {
  Quorvel& quorvel = Start();
  HWND box = OpenFromCommandMenu('a', kAboutCaption);
  ASSERT_NE(box, nullptr) << "\"&About...\" showed no dialog";

  // Modeless: the poll records and the tray icon opens its menus while the box is open.
  Copy(u"copied while About is open");
  Menu menu = quorvel.LeftClickIcon();
  EXPECT_EQ(menu.Shown(), HistoryLines({u"copied while About is open"}));
  quorvel.Dismiss();

  OpenFromCommandMenu('a', kAboutCaption);
  EXPECT_EQ(TopWindows(L"#32770", kAboutCaption, quorvel.Id()), std::vector<HWND>{box})
      << "choosing About again made a second box";
}

class OptionsDialog : public EndToEnd {
 protected:
  HWND Open() { return OpenFromCommandMenu('o', L"Options"); }

  // The maximum's box; the other edit box of the dialog, in the Images group, is disabled.
  static std::optional<ChildControl> MaximumBox(HWND dialog) {
    for (const ChildControl& child : ChildControls(dialog)) {
      if (child.className == L"Edit" && IsWindowEnabled(child.hwnd)) return child;
    }
    return std::nullopt;
  }

  // Clicks into the maximum's box, empties it and types `digits`, as a person would.
  static void TypeMaximum(HWND dialog, const std::string& digits) {
    std::optional<ChildControl> box = MaximumBox(dialog);
    ASSERT_TRUE(box.has_value()) << "the dialog has no box for the maximum";
    ClickAt(CentreOf(box->rect));
    // The box takes three characters at most.
    std::vector<WORD> keys = {VK_END, VK_BACK, VK_BACK, VK_BACK};
    for (char digit : digits) keys.push_back(static_cast<WORD>(digit));
    PressKeys(keys);
  }
};

TEST_F(OptionsDialog, LowerMaximumTrimsTheHistoryToItsOldestEntriesAndIsStored) {
  Quorvel& quorvel = Start();
  for (const Text& text : Numbered(1, 5)) Copy(text);
  // With the newest text off the clipboard, the next poll does not record it again.
  OtherProgramEmptiesClipboard();
  quorvel.Ticks();

  HWND dialog = Open();
  ASSERT_NE(dialog, nullptr) << "\"&Options...\" showed no dialog captioned \"Options\"";
  std::optional<ChildControl> maximum = MaximumBox(dialog);
  ASSERT_TRUE(maximum.has_value());
  EXPECT_EQ(maximum->text, L"25");
  std::optional<ChildControl> clear = FindControl(dialog, L"Button", L"&Clear Clipboard option on menu");
  ASSERT_TRUE(clear.has_value());
  EXPECT_TRUE(IsChecked(clear->hwnd));
  SaveWindowPicture(L"options-dialog", dialog);

  TypeMaximum(dialog, "3");
  PressKeys({VK_RETURN});  // OK is the default button
  ASSERT_TRUE(WaitUntilClosed(dialog, kCloseMs)) << "OK did not close the dialog";

  EXPECT_EQ(StoredText(kSettingsKey, L"Max Items"), "3");
  EXPECT_EQ(StoredText(kSettingsKey, L"Clear Clipboard"), "Yes");
  Menu menu = quorvel.LeftClickIcon();
  EXPECT_EQ(menu.Shown(), HistoryLines(Numbered(1, 3), false));
  quorvel.Dismiss();
}

TEST_F(OptionsDialog, OutOfRangeMaximumIsRefusedAndEscChangesNothing) {
  Quorvel& quorvel = Start();
  HWND dialog = Open();
  ASSERT_NE(dialog, nullptr) << "\"&Options...\" showed no dialog captioned \"Options\"";
  TypeMaximum(dialog, "0");
  PressKeys({VK_RETURN});

  HWND box = WaitForTopWindow(L"#32770", L"Quorvel", quorvel.Id(), 5000);
  ASSERT_NE(box, nullptr) << "OK with a maximum of 0 showed no message";
  EXPECT_EQ(LabelsOf(box),
            std::vector<std::wstring>{L"The maximum number of items must be between 1 and 100"});
  SaveWindowPicture(L"options-maximum-refused", box);
  ClickButton(box, L"OK");
  ASSERT_TRUE(WaitUntilClosed(box, kCloseMs));

  // The dialog stays, as the user left it; Esc then closes it with nothing saved.
  ASSERT_TRUE(IsWindowVisible(dialog)) << "the dialog closed after the refusal";
  PressKeys({VK_ESCAPE});
  ASSERT_TRUE(WaitUntilClosed(dialog, kCloseMs)) << "Esc did not close the dialog";
  EXPECT_EQ(StoredSettingNames(), std::vector<std::wstring>{kWelcomeShown});
  for (const Text& text : Numbered(1, 26)) Copy(text);
  Menu menu = quorvel.LeftClickIcon();
  EXPECT_EQ(menu.lines.size(), 25u) << "the maximum is no longer 25";
  quorvel.Dismiss();
}

TEST_F(OptionsDialog, ClearingTheClearClipboardOptionHidesTheCommandAtOnce) {
  Quorvel& quorvel = Start();
  HWND dialog = Open();
  ASSERT_NE(dialog, nullptr) << "\"&Options...\" showed no dialog captioned \"Options\"";
  // The keyboard starts on "Remember images", the first enabled control; with it unchecked the
  // numbering box is next, then this one.
  PressKeys({VK_TAB, VK_TAB, VK_SPACE, VK_RETURN});
  ASSERT_TRUE(WaitUntilClosed(dialog, kCloseMs)) << "OK did not close the dialog";

  EXPECT_EQ(StoredText(kSettingsKey, L"Clear Clipboard"), "No");
  Menu commands = quorvel.RightClickIcon();
  EXPECT_EQ(commands.Shown(),
            (std::vector<std::string>{"[ ] &About...", "[ ] &Options...", "[ ] E&xit"}));
  quorvel.Dismiss();
}

TEST_F(OptionsDialog, LoadOnStartupWritesTheRunValueAndReadsItBack) {
  Start();
  HWND dialog = Open();
  ASSERT_NE(dialog, nullptr) << "\"&Options...\" showed no dialog captioned \"Options\"";
  ClickButton(dialog, L"&Load Quorvel on startup");
  PressKeys({VK_RETURN});
  ASSERT_TRUE(WaitUntilClosed(dialog, kCloseMs)) << "OK did not close the dialog";

  std::optional<std::string> run = StoredText(kRunKey, L"Quorvel");
  ASSERT_TRUE(run.has_value()) << "no Run value named Quorvel";
  // The long form of the program's own path, which may stand in quotes so that Windows reads a
  // path with spaces as one; paths ignore case.
  std::wstring stored = Wide(FromUtf8(*run));
  if (stored.size() >= 2 && stored.front() == L'"' && stored.back() == L'"') {
    stored = stored.substr(1, stored.size() - 2);
  }
  EXPECT_EQ(Upper(stored), Upper(Here() + L"quorvel.exe"));

  dialog = Open();
  ASSERT_NE(dialog, nullptr);
  std::optional<ChildControl> load = FindControl(dialog, L"Button", L"&Load Quorvel on startup");
  ASSERT_TRUE(load.has_value());
  EXPECT_TRUE(IsChecked(load->hwnd)) << "the Run value that OK wrote does not count as this program";
  PressKeys({VK_ESCAPE});
  EXPECT_TRUE(WaitUntilClosed(dialog, kCloseMs));
}

}  // namespace
}  // namespace quorvel::e2e
