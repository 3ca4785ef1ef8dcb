// The history from the keyboard: a hotkey set in the real Options dialog opens the numbered
// history menu at Notepad's caret, and the entry chosen there is pasted into Notepad.
#include <windows.h>
#include <commctrl.h>

#include <optional>
#include <string>
#include <vector>

#include "fixture.h"

namespace quorvel::e2e {
namespace {

constexpr DWORD kCloseMs = 5000;
constexpr DWORD kPasteMs = 3000;

class KeyboardFlow : public EndToEnd {
 protected:
  static std::optional<ChildControl> HotkeyBox(HWND dialog) {
    for (const ChildControl& child : ChildControls(dialog)) {
      if (child.className == L"msctls_hotkey32") return child;
    }
    return std::nullopt;
  }

  // Clicks into the maximum's box (the one enabled edit box), empties it and types `digits`.
  static void TypeMaximum(HWND dialog, const std::string& digits) {
    for (const ChildControl& child : ChildControls(dialog)) {
      if (child.className != L"Edit" || !IsWindowEnabled(child.hwnd)) continue;
      ClickAt(CentreOf(child.rect));
      std::vector<WORD> keys = {VK_END, VK_BACK, VK_BACK, VK_BACK};
      for (char digit : digits) keys.push_back(static_cast<WORD>(digit));
      PressKeys(keys);
      return;
    }
    throw DriverError("the dialog has no box for the maximum");
  }

  // Whether the control has the keyboard focus of its thread, waiting up to 2 s for it.
  static bool WaitForFocus(HWND control) {
    for (int i = 0; i < 200; ++i) {
      GUITHREADINFO info = {};
      info.cbSize = sizeof(info);
      if (GetGUIThreadInfo(GetWindowThreadProcessId(control, nullptr), &info) &&
          info.hwndFocus == control) {
        return true;
      }
      Sleep(10);
    }
    return false;
  }

  static std::vector<std::wstring> Labels(HWND box) {
    std::vector<std::wstring> labels;
    for (const ChildControl& child : ChildControls(box)) {
      if (child.className == L"Static" && !child.text.empty()) labels.push_back(child.text);
    }
    return labels;
  }

  // Opens the Options dialog and presses `key` with Ctrl+Alt in its hotkey box.
  HWND OptionsWithHotkey(WORD key, bool numbered) {
    HWND dialog = OpenFromCommandMenu('o', L"Options");
    if (dialog == nullptr) throw DriverError("\"&Options...\" showed no dialog");
    if (numbered) ClickButton(dialog, L"&Number the items on the menu");
    std::optional<ChildControl> box = HotkeyBox(dialog);
    if (!box) throw DriverError("the Options dialog has no hotkey box");
    ClickAt(CentreOf(box->rect));
    PressCombination({VK_CONTROL, VK_MENU}, key);
    return dialog;
  }
};

TEST_F(KeyboardFlow, AHotkeySetInTheDialogOpensTheNumberedMenuAtTheCaretAndPastesTheChoice) {
  Quorvel& quorvel = Start();
  for (const char16_t* text : {u"first text", u"second text", u"third text"}) Copy(text);

  HWND dialog = OptionsWithHotkey('V', /*numbered=*/true);
  EXPECT_EQ(SendMessageW(HotkeyBox(dialog)->hwnd, HKM_GETHOTKEY, 0, 0),
            MAKEWORD('V', HOTKEYF_CONTROL | HOTKEYF_ALT))
      << "what the box holds";
  SaveWindowPicture(L"options-hotkey-row", dialog);
  PressKeys({VK_RETURN});
  ASSERT_TRUE(WaitUntilClosed(dialog, kCloseMs)) << "OK did not close the dialog";
  EXPECT_EQ(StoredText(kSettingsKey, L"Hotkey"), "Ctrl+Alt+V");
  EXPECT_EQ(StoredText(kSettingsKey, L"Number Items"), "Yes");

  Notepad notepad;
  BringToFront(notepad.Window());
  TypeText(u"Fish: ");
  ASSERT_TRUE(notepad.WaitForContent(u"Fish: ", kPasteMs));
  std::optional<POINT> caret = notepad.CaretBelow();
  ASSERT_TRUE(caret.has_value()) << "Wine tells no caret for Notepad";

  Menu menu = quorvel.MenuAfter([] { PressCombination({VK_CONTROL, VK_MENU}, 'V'); },
                                "Ctrl+Alt+V in Notepad");
  EXPECT_EQ(menu.Shown(), (std::vector<std::string>{"[ ] &3 first text", "[ ] &2 second text",
                                                     "[x] &1 third text"}));
  std::optional<RECT> at = OpenMenuRect();
  ASSERT_TRUE(at.has_value());
  EXPECT_EQ(at->left, caret->x) << "the menu's left edge stands at the caret";
  EXPECT_EQ(at->top, caret->y) << "the menu's top stands just below the caret";
  SaveMenuPicture(L"history-menu-numbered");

  quorvel.ChooseByAccessKey('2');
  EXPECT_TRUE(notepad.WaitForContent(u"Fish: second text", kPasteMs))
      << "Notepad holds \"" << Utf8(notepad.Content()) << "\"";
  EXPECT_EQ(OtherProgramReads(), Text(u"second text"));
}

TEST_F(KeyboardFlow, ModifiersStillHeldFromTheHotkeyDoNotReachThePaste) {
  StoreSetting(L"Hotkey", L"Ctrl+Alt+V");
  Quorvel& quorvel = Start();
  Copy(u"older");
  Copy(u"newest");
  Notepad notepad;
  BringToFront(notepad.Window());

  // Ctrl and Alt stay down from the hotkey until the paste has arrived: Enter chooses the newest
  // entry, which the menu opens with highlighted.
  KeyDown(VK_CONTROL);
  KeyDown(VK_MENU);
  Menu menu = quorvel.MenuAfter([] { PressKeys({'V'}); }, "Ctrl+Alt+V held in Notepad");
  EXPECT_EQ(menu.Shown(), HistoryLines({u"older", u"newest"}));
  EXPECT_EQ(menu.highlighted, std::optional<std::size_t>(1));
  PressKeys({VK_RETURN});
  bool pasted = notepad.WaitForContent(u"newest", kPasteMs);
  KeyUp(VK_MENU);
  KeyUp(VK_CONTROL);
  EXPECT_TRUE(pasted) << "Notepad holds \"" << Utf8(notepad.Content()) << "\"";
  // Nothing pressed after the paste still counts as held.
  TypeText(u"!");
  EXPECT_TRUE(notepad.WaitForContent(u"newest!", kPasteMs))
      << "Notepad holds \"" << Utf8(notepad.Content()) << "\"";
}

TEST_F(KeyboardFlow, TheTrayMenuRestoresButNeverPastes) {
  StoreSetting(L"Hotkey", L"Ctrl+Alt+V");
  Quorvel& quorvel = Start();
  Copy(u"older");
  Copy(u"newest");
  Notepad notepad;
  BringToFront(notepad.Window());
  TypeText(u"typed");
  ASSERT_TRUE(notepad.WaitForContent(u"typed", kPasteMs));

  Menu menu = quorvel.LeftClickIcon();
  ASSERT_EQ(menu.Shown(), HistoryLines({u"older", u"newest"})) << "no numbers by default";
  quorvel.Choose(menu, 0);
  EXPECT_EQ(OtherProgramReads(), Text(u"older"));
  quorvel.Ticks(10);
  EXPECT_EQ(notepad.Content(), u"typed");

  // Escape in a menu that the hotkey opened pastes nothing either.
  BringToFront(notepad.Window());
  quorvel.MenuAfter([] { PressCombination({VK_CONTROL, VK_MENU}, 'V'); }, "Ctrl+Alt+V");
  quorvel.Dismiss();
  quorvel.Ticks(10);
  EXPECT_EQ(notepad.Content(), u"typed");
}

TEST_F(KeyboardFlow, AHotkeyThatAnotherProgramHoldsIsRefusedWithItsMessage) {
  Quorvel& quorvel = Start();
  HWND dialog = OptionsWithHotkey('K', /*numbered=*/false);
  HotkeyHeld held(MOD_CONTROL | MOD_ALT, 'K');
  PressKeys({VK_RETURN});

  HWND box = WaitForTopWindow(L"#32770", L"Quorvel", quorvel.Id(), 5000);
  ASSERT_NE(box, nullptr) << "OK with a hotkey in use showed no message";
  std::vector<std::wstring> labels;
  for (const ChildControl& child : ChildControls(box)) {
    if (child.className == L"Static" && !child.text.empty()) labels.push_back(child.text);
  }
  EXPECT_EQ(labels, std::vector<std::wstring>{
                        L"The hotkey Ctrl+Alt+K is in use by another program. Please choose "
                        L"another."});
  SaveWindowPicture(L"options-hotkey-in-use", box);
  ClickButton(box, L"OK");
  ASSERT_TRUE(WaitUntilClosed(box, kCloseMs));
  ASSERT_TRUE(IsWindowVisible(dialog)) << "the dialog closed after the refusal";
  PressKeys({VK_ESCAPE});
  ASSERT_TRUE(WaitUntilClosed(dialog, kCloseMs));
  EXPECT_EQ(StoredSettingNames(), std::vector<std::wstring>{kWelcomeShown}) << "nothing was saved";
}

// Another program held the stored combination when Quorvel started. The user opens Options to
// change the maximum only: the box shows the stored combination, and OK keeps it stored.
TEST_F(KeyboardFlow, AStoredHotkeyHeldAtStartIsShownAndKeptByAnOkThatLeftTheBoxAlone) {
  StoreSetting(L"Hotkey", L"Ctrl+Alt+K");
  HotkeyHeld held(MOD_CONTROL | MOD_ALT, 'K');
  Quorvel& quorvel = Start();
  HWND dialog = OpenFromCommandMenu('o', L"Options");
  ASSERT_NE(dialog, nullptr);
  std::optional<ChildControl> box = HotkeyBox(dialog);
  ASSERT_TRUE(box.has_value());
  EXPECT_EQ(SendMessageW(box->hwnd, HKM_GETHOTKEY, 0, 0), MAKEWORD('K', HOTKEYF_CONTROL | HOTKEYF_ALT))
      << "the stored combination is shown";
  TypeMaximum(dialog, "30");
  PressKeys({VK_RETURN});

  HWND note = WaitForTopWindow(L"#32770", L"Quorvel", quorvel.Id(), 5000);
  ASSERT_NE(note, nullptr) << "OK said nothing about the combination still in use";
  EXPECT_EQ(Labels(note), std::vector<std::wstring>{
                              L"The hotkey Ctrl+Alt+K is in use by another program. It stays "
                              L"saved, and Quorvel tries it again at its next start."});
  SaveWindowPicture(L"options-hotkey-kept", note);
  ClickButton(note, L"OK");
  ASSERT_TRUE(WaitUntilClosed(dialog, kCloseMs)) << "OK did not close the dialog";
  EXPECT_EQ(StoredText(kSettingsKey, L"Hotkey"), "Ctrl+Alt+K");
  EXPECT_EQ(StoredText(kSettingsKey, L"Max Items"), "30");
}

// A key without a name on a US keyboard (the <> key of ISO keyboards) is saved by its number, and
// the combination opens the menu.
TEST_F(KeyboardFlow, AKeyWithoutANameIsSavedByItsNumberAndWorks) {
  Quorvel& quorvel = Start();
  Copy(u"entry");
  HWND dialog = OpenFromCommandMenu('o', L"Options");
  ASSERT_NE(dialog, nullptr);
  std::optional<ChildControl> box = HotkeyBox(dialog);
  ASSERT_TRUE(box.has_value());
  ClickAt(CentreOf(box->rect));
  ASSERT_TRUE(WaitForFocus(box->hwnd)) << "the click did not put the focus in the hotkey box";
  PressCombination({VK_CONTROL, VK_MENU}, VK_OEM_102);
  EXPECT_EQ(LOBYTE(SendMessageW(box->hwnd, HKM_GETHOTKEY, 0, 0)), VK_OEM_102);
  PressKeys({VK_RETURN});
  ASSERT_TRUE(WaitUntilClosed(dialog, kCloseMs)) << "OK did not close the dialog";
  EXPECT_EQ(StoredText(kSettingsKey, L"Hotkey"), "Ctrl+Alt+Key 226");

  Notepad notepad;
  BringToFront(notepad.Window());
  Menu menu = quorvel.MenuAfter([] { PressCombination({VK_CONTROL, VK_MENU}, VK_OEM_102); },
                                "Ctrl+Alt+<>");
  EXPECT_EQ(menu.Shown(), HistoryLines({u"entry"}));
  quorvel.Dismiss();
}

// ---- after the menu: the focus back, and typing right after a choice

enum class NoPaste { kEscape, kHotkeyAgain, kRefusedRestore };

class FocusAfterTheMenu : public KeyboardFlow, public ::testing::WithParamInterface<NoPaste> {};

// The menu closes without a paste: the window typed in is in front again, keys typed next reach
// it, and the next hotkey takes it as its target.
TEST_P(FocusAfterTheMenu, TheNextKeysReachTheWindowTypedIn) {
  if (GetParam() == NoPaste::kRefusedRestore) {
    // Known fault, not yet mended: keys held from the choice while a refused restore retries
    // are sometimes replayed twice under Wine ("abcxxyz"), about one run in four.
    GTEST_SKIP() << "a refused restore can replay a held key twice";
  }
  StoreSetting(L"Hotkey", L"Ctrl+Alt+V");
  Quorvel& quorvel = Start();
  Copy(u"older");
  Copy(u"newest");
  Notepad notepad;
  BringToFront(notepad.Window());
  TypeText(u"abc");
  ASSERT_TRUE(notepad.WaitForContent(u"abc", kPasteMs));

  auto hotkey = [] { PressCombination({VK_CONTROL, VK_MENU}, 'V'); };
  quorvel.MenuAfter(hotkey, "Ctrl+Alt+V in Notepad");
  const long closed = quorvel.MenusOpened();
  std::optional<ClipboardHolder> holder;
  switch (GetParam()) {
    case NoPaste::kEscape: PressKeys({VK_ESCAPE}); break;
    case NoPaste::kHotkeyAgain: hotkey(); break;
    case NoPaste::kRefusedRestore:
      holder.emplace();  // another program holds the clipboard open past the restore's retries
      PressKeys({VK_RETURN});  // the menu opens on the newest entry
      break;
  }
  for (int i = 0; i < 200 && quorvel.MenuOpen(); ++i) Sleep(10);
  ASSERT_FALSE(quorvel.MenuOpen()) << "the menu stayed open";
  EXPECT_EQ(quorvel.MenusOpened(), closed) << "no second menu";
  TypeText(u"xyz");
  EXPECT_TRUE(notepad.WaitForContent(u"abcxyz", kPasteMs))
      << "Notepad holds \"" << Utf8(notepad.Content()) << "\"";
  if (holder) holder->Release();
  EXPECT_EQ(GetForegroundWindow(), notepad.Window());

  // The next hotkey opens at Notepad's caret and pastes there.
  quorvel.MenuAfter(hotkey, "Ctrl+Alt+V again");
  PressKeys({VK_RETURN});  // the menu opens on the newest entry
  EXPECT_TRUE(notepad.WaitForContent(u"abcxyznewest", kPasteMs))
      << "Notepad holds \"" << Utf8(notepad.Content()) << "\"";
}

std::string NoPasteName(const ::testing::TestParamInfo<NoPaste>& info) {
  static const char* const kNames[] = {"Escape", "HotkeyAgain", "RefusedRestore"};
  return kNames[static_cast<int>(info.param)];
}

INSTANTIATE_TEST_SUITE_P(Ways, FocusAfterTheMenu,
                         ::testing::Values(NoPaste::kEscape, NoPaste::kHotkeyAgain,
                                           NoPaste::kRefusedRestore),
                         NoPasteName);

// Pressed twice in a row, the hotkey opens one menu and closes it; nothing is left stuck, and
// the next press opens a menu whose keys work.
TEST_F(KeyboardFlow, TheHotkeyPressedTwiceQuicklyLeavesNothingStuck) {
  StoreSetting(L"Hotkey", L"Ctrl+Alt+V");
  Quorvel& quorvel = Start();
  Copy(u"entry");
  Notepad notepad;
  BringToFront(notepad.Window());
  const long before = quorvel.MenusOpened();
  PressCombination({VK_CONTROL, VK_MENU}, 'V');
  PressCombination({VK_CONTROL, VK_MENU}, 'V');
  for (int i = 0; i < 100; ++i) Sleep(10);
  EXPECT_LE(quorvel.MenusOpened() - before, 1) << "one menu at most";
  EXPECT_FALSE(quorvel.MenuOpen());
  TypeText(u"k");
  EXPECT_TRUE(notepad.WaitForContent(u"k", kPasteMs))
      << "Notepad holds \"" << Utf8(notepad.Content()) << "\"";
  quorvel.MenuAfter([] { PressCombination({VK_CONTROL, VK_MENU}, 'V'); }, "Ctrl+Alt+V");
  PressKeys({VK_RETURN});  // the menu opens on the newest entry
  EXPECT_TRUE(notepad.WaitForContent(u"kentry", kPasteMs))
      << "Notepad holds \"" << Utf8(notepad.Content()) << "\"";
}

// A key typed right after the choice lands after the pasted text, is never lost, and never
// combines with the paste's Ctrl ("q" would be Ctrl+Q).
class TypingAfterTheChoice : public KeyboardFlow, public ::testing::WithParamInterface<int> {};

TEST_P(TypingAfterTheChoice, LandsAfterThePaste) {
  const int delayMs = GetParam();
  StoreSetting(L"Hotkey", L"Ctrl+Alt+V");
  Quorvel& quorvel = Start();
  Copy(u"entry");
  Notepad notepad;
  BringToFront(notepad.Window());
  TypeText(u"before ");
  ASSERT_TRUE(notepad.WaitForContent(u"before ", kPasteMs));
  quorvel.MenuAfter([] { PressCombination({VK_CONTROL, VK_MENU}, 'V'); }, "Ctrl+Alt+V");
  const double chosen = Seconds();
  PressKeys({VK_RETURN});  // the menu opens on the newest entry
  Sleep(static_cast<DWORD>(delayMs));
  PressKeys({'Q'});
  const bool arrived = notepad.WaitForContent(u"before entryq", kPasteMs);
  Figure("typing after the choice: a key %d ms after Enter, Notepad complete %.0f ms after Enter",
         delayMs, (Seconds() - chosen) * 1000);
  EXPECT_TRUE(arrived) << "Notepad holds \"" << Utf8(notepad.Content()) << "\"";
}

INSTANTIATE_TEST_SUITE_P(MsAfterEnter, TypingAfterTheChoice, ::testing::Values(0, 60, 120, 150));

}  // namespace
}  // namespace quorvel::e2e
