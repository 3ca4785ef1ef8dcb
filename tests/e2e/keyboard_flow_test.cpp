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
  EXPECT_FALSE(KeyExists(kSettingsKey)) << "nothing was saved";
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

}  // namespace
}  // namespace quorvel::e2e
