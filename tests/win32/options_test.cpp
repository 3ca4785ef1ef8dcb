// The Options dialog over the real Win32 toolkit: where its controls stand, how the keyboard
// reaches them, and the message box over it. The modal dialog holds the thread, so each test
// acts from a timer inside its loop. The Run value and the settings are put back afterwards.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <iterator>
#include <optional>

#include "options/frm_options.h"
#include "shell/frm_main.h"
#include "shell/keyboard_flow.h"
#include "win32/form_driver.h"
#include "win32/layout_check.h"

namespace quorvel::testing {
namespace {

// Returns nullopt when the key or the value is missing. It also returns nullopt when the value
// does not fit the 1024-character buffer, because the query then fails.
std::optional<std::wstring> ReadText(const wchar_t* keyPath, const wchar_t* name) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, keyPath, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  wchar_t buffer[1024];
  DWORD size = sizeof(buffer);
  DWORD type = 0;
  LONG code = RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size);
  RegCloseKey(key);
  if (code != ERROR_SUCCESS) return std::nullopt;
  // `size` is in bytes and includes the stored NUL; `.c_str()` cuts the text at its first NUL. For
  // example, "25" is stored as 6 bytes, which gives 3 characters "25\0" and comes back as "25".
  return std::wstring(buffer, size / sizeof(wchar_t)).c_str();
}

// Writes `v` as REG_SZ with its NUL counted, or deletes the value when `v` is nullopt. The key is
// created if it is absent. If the key cannot be opened or created, it returns silently.
void WriteText(const wchar_t* keyPath, const wchar_t* name, const std::optional<std::wstring>& v) {
  HKEY key = nullptr;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, keyPath, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key,
                      nullptr) != ERROR_SUCCESS) {
    return;
  }
  if (v) {
    RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(v->c_str()),
                   static_cast<DWORD>((v->size() + 1) * sizeof(wchar_t)));
  } else {
    RegDeleteValueW(key, name);
  }
  RegCloseKey(key);
}

constexpr wchar_t kRunKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr wchar_t kSettingsKey[] = L"Software\\Quorvel\\Settings";

// The member initialisers below run when the fixture is constructed, before SetUp. So the saved
// values are the ones found before SetUp deletes the Run value, and TearDown puts those back.
class OptionsDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    // No Run value: the dialog asks nothing before it opens.
    WriteText(kRunKey, L"Quorvel", std::nullopt);
    // Called only so that the main form exists before the dialog is opened from it.
    frmMain();  // the menu item whose visibility the dialog shows lives on the host window
    // A dialog that a failing test left open must not hold the test program for ever.
    guard_ = Soon(
        [] {
          // Runs only if TearDown has not cancelled it within 8000 ms. Discard closes the form, so
          // the modal loop in mnuOptions_Click can return.
          ADD_FAILURE() << "the dialog was still open";
          frmOptions().Discard();
        },
        8000);
  }
  void TearDown() override {
    // Cancelled first, so the guard cannot fire while values are restored or during the next test.
    Cancel(guard_);
    WriteText(kRunKey, L"Quorvel", run_);
    WriteText(kSettingsKey, L"Max Items", maxItems_);
    WriteText(kSettingsKey, L"Clear Clipboard", clear_);
    WriteText(kSettingsKey, L"Save Power", savePower_);
  }

  // Valid only while the dialog is loaded, that is, inside the Soon callbacks that run within its
  // modal loop.
  static HWND Dialog() { return win32::ToHwnd(frmOptions().hWnd()); }

  std::optional<std::wstring> run_ = ReadText(kRunKey, L"Quorvel");
  std::optional<std::wstring> maxItems_ = ReadText(kSettingsKey, L"Max Items");
  std::optional<std::wstring> clear_ = ReadText(kSettingsKey, L"Clear Clipboard");
  std::optional<std::wstring> savePower_ = ReadText(kSettingsKey, L"Save Power");
  UINT_PTR guard_ = 0;
};

struct Placed {
  const wchar_t* text;
  LONG left, top, width, height;  // pixels; 0 by 0 for a label that sizes itself to its caption
  bool enabled;
  // Read only for entries whose width is 0.
  LONG stopsBefore = 0;  // a self-sizing label's neighbour or its frame's edge
};

TEST_F(OptionsDialog, EveryControlStandsWhereItsTableSaysInTabOrder) {
  ASSERT_EQ(ScreenDpi(), 96) << "the pixel values below are for 96 DPI";
  bool looked = false;
  // The callback fires from a timer once mnuOptions_Click below has entered the dialog's modal
  // loop.
  Soon([&] {
    HWND dialog = Dialog();
    std::vector<HWND> children = Children(dialog);
    // Twips / 15; a frame's controls from the frame's corner at 8, 8.
    const Placed expected[] = {
        {L"Images", 8, 8, 169, 97, true},
        {L"&Remember images", 16, 32, 113, 13, true},
        {L"Show pre&view", 24, 56, 89, 13, false},
        {L"Li&mit images to", 24, 80, 89, 13, false},
        {L"4096", 115, 80, 33, 13, false},
        {L"&Number the items on the menu", 8, 120, 169, 13, true},
        {L"&Clear Clipboard option on menu", 8, 144, 169, 13, true},
        {L"&Load Quorvel on startup", 8, 168, 169, 13, true},
        {L"25", 136, 192, 25, 13, true},
        {L"History &hotkey:", 8, 216, 0, 0, true, 88},
        {L"", 88, 216, 89, 17, true},
        {L"&Keep history when Quorvel ends", 8, 240, 169, 13, true},
        {L"Save &power while idle", 8, 264, 169, 13, true},
        {L"&OK", 16, 288, 65, 25, true},
        {L"&Cancel", 104, 288, 65, 25, true},
        {L"K", 152, 80, 0, 0, false, 177},
        {L"Maximum number of items:", 8, 192, 0, 0, true, 136},
    };
    // The table is matched by position, so its order must be the order in which Children returns
    // the dialog's windows.
    ASSERT_EQ(children.size(), std::size(expected));
    for (std::size_t i = 0; i < children.size(); ++i) {
      const Placed& p = expected[i];
      SCOPED_TRACE(::testing::Message() << "control " << i);
      EXPECT_EQ(WindowText(children[i]), p.text);
      RECT r = ClientRectOf(children[i]);
      EXPECT_EQ(r.left, p.left);
      EXPECT_EQ(r.top, p.top);
      if (p.width > 0) {
        EXPECT_EQ(r.right - r.left, p.width);
        EXPECT_EQ(r.bottom - r.top, p.height);
      } else {
        // For example, "History &hotkey:" starts at 8 and must end before 88, where the hot-key
        // box begins.
        EXPECT_LT(r.right, p.stopsBefore) << "a self-sizing label stops short of its neighbour";
        EXPECT_GT(r.right - r.left, 0);
      }
      // Show preview, Limit images, 4096 and K start disabled, presumably because they depend on
      // Remember images.
      EXPECT_EQ(IsWindowEnabled(children[i]) != FALSE, p.enabled);
    }
    RECT client;
    GetClientRect(dialog, &client);
    EXPECT_EQ(client.right, 188);
    EXPECT_EQ(client.bottom, 322);
    EXPECT_EQ(WindowText(dialog), L"Options");
    LONG style = GetWindowLongW(dialog, GWL_STYLE);
    EXPECT_EQ(style & (WS_CAPTION | WS_SYSMENU), WS_CAPTION | WS_SYSMENU);
    EXPECT_EQ(style & (WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX), 0);
    // An owned top-level window gets no taskbar button.
    EXPECT_NE(GetWindow(dialog, GW_OWNER), nullptr) << "no taskbar button";
    RECT outer;
    GetWindowRect(dialog, &outer);
    // Centred on the screen means left + right equals the screen width; the tolerance of 1 covers
    // an odd leftover pixel.
    EXPECT_LE(std::abs(outer.left + outer.right - GetSystemMetrics(SM_CXSCREEN)), 1);
    EXPECT_LE(std::abs(outer.top + outer.bottom - GetSystemMetrics(SM_CYSCREEN)), 1);
    EXPECT_EQ(GetFocus(), children[1]) << "the focus starts on Remember images";
    wchar_t boxClass[64] = L"";
    // Entry 10 has an empty caption, so its class is the only way to recognise it.
    GetClassNameW(children[10], boxClass, 64);
    EXPECT_STREQ(boxClass, L"msctls_hotkey32");
    // The OK button is the default, so Enter in the dialog presses it.
    EXPECT_EQ(GetWindowLongW(children[13], GWL_STYLE) & BS_TYPEMASK, BS_DEFPUSHBUTTON);
    looked = true;
    // Escape closes the dialog, which lets mnuOptions_Click return.
    PressKey(VK_ESCAPE);
  });
  mnuOptions_Click();
  // Proves the checks ran while the dialog was open rather than being skipped.
  EXPECT_TRUE(looked);
  EXPECT_FALSE(frmOptions().IsLoaded());
}

// Run at every DPI by the DpiLayout test, with a picture at each.
TEST_F(OptionsDialog, CaptionsKeepInsideTheirPlacesAtAnyDpi) {
  bool looked = false;
  Soon([&] {
    // The longest combination text of the picture's checks: the hot-key box draws it itself.
    for (HWND c : Children(Dialog())) {
      if (ClassOf(c) == L"msctls_hotkey32") {
        // Ctrl+Alt+V makes the box draw a combination text, so the layout check measures a filled
        // box rather than an empty one.
        SendMessageW(c, HKM_SETHOTKEY, MAKEWORD('V', HOTKEYF_CONTROL | HOTKEYF_ALT), 0);
      }
    }
    ExpectCaptionsInsideAndLabelsApart(Dialog());
    SaveDialogPicture(Dialog(), L"options");
    looked = true;
    PressKey(VK_ESCAPE);
  });
  mnuOptions_Click();
  EXPECT_TRUE(looked);
}

TEST_F(OptionsDialog, TheMaximumTakesThreeCharactersAndTheCloseButtonKeepsNothing) {
  bool typed = false;
  Soon([&] {
    // Entry 8 is the edit for the maximum number of items, captioned "25" in the layout table.
    HWND items = Children(Dialog())[8];
    SetFocus(items);
    // Selects all the text, so the typed characters replace it instead of being added to it.
    SendMessageW(items, EM_SETSEL, 0, -1);
    // Four characters are posted; the edit's limit keeps only the first three, so "1234" becomes
    // "123".
    for (wchar_t c : std::wstring(L"1234")) PostMessageW(items, WM_CHAR, c, 1);
    // Delivers the posted WM_CHAR messages before the text is read.
    PumpOnce();
    EXPECT_EQ(WindowText(items), L"123");
    EXPECT_EQ(frmOptions()["txtItems"].GetText(), u"123") << "the form sees what was typed";
    // Closes as the title bar's close button would. The check after the loop shows that this path
    // saves nothing.
    SendMessageW(Dialog(), WM_SYSCOMMAND, SC_CLOSE, 0);
    typed = true;
  });
  mnuOptions_Click();
  EXPECT_TRUE(typed);
  EXPECT_FALSE(frmOptions().IsLoaded());
  EXPECT_EQ(ReadText(kSettingsKey, L"Max Items"), maxItems_) << "nothing was saved";
}

TEST_F(OptionsDialog, TheRangeMessageBelongsToTheDialogWhichWaitsForIt) {
  std::wstring message;
  bool dialogTookInput = true;
  bool stillOpen = false;
  Soon([&] {
    HWND dialog = Dialog();
    HWND items = Children(dialog)[8];
    // 0 lies outside the allowed range of 1 to 100, so pressing Enter must raise the range
    // message.
    SetWindowTextW(items, L"0");
    SetFocus(items);
    // The inner callback runs while PressKey(VK_RETURN) below is blocked in the message box's own
    // modal loop.
    Soon([&, dialog] {
      HWND box = OpenMessageBox(dialog);
      ASSERT_NE(box, nullptr);
      // 0xFFFF is the control ID of a message box's text.
      message = WindowText(GetDlgItem(box, 0xFFFF));
      EXPECT_EQ(GetWindow(box, GW_OWNER), dialog);
      // While the message box is modal, its owner should be disabled.
      dialogTookInput = IsWindowEnabled(dialog) != FALSE;
      PostMessageW(box, WM_COMMAND, IDOK, 0);
    });
    PressKey(VK_RETURN);  // returns once the box has been answered
    // Once the box is answered, the dialog must still be shown and enabled again: a failed range
    // check keeps it open.
    stillOpen = IsWindowVisible(dialog) && IsWindowEnabled(dialog);
    PressKey(VK_ESCAPE);
  });
  mnuOptions_Click();
  EXPECT_EQ(message, L"The maximum number of items must be between 1 and 100");
  EXPECT_FALSE(dialogTookInput);
  EXPECT_TRUE(stillOpen);
  EXPECT_FALSE(frmOptions().IsLoaded());
}

TEST_F(OptionsDialog, TheHotkeyBoxShowsAndReportsTheCombinationAndItsLabelLeadsThere) {
  // No saved hotkey beforehand, so the value read after OK can only be the one this test produces.
  WriteText(kSettingsKey, L"Hotkey", std::nullopt);
  // Sets Ctrl+Alt+V as the current hotkey, so the box opens showing that combination.
  ASSERT_EQ(ChangeHistoryHotkey(Hotkey{kHotkeyCtrl | kHotkeyAlt, 'V'}), HotkeyChange::kDone);
  LRESULT shown = 0;
  HWND focusAfterAccessKey = nullptr;
  HWND box = nullptr;
  Soon([&] {
    std::vector<HWND> children = Children(Dialog());
    box = children[10];
    shown = SendMessageW(box, HKM_GETHOTKEY, 0, 0);
    SetFocus(children[5]);
    // In the lParam, the repeat count is 1 and bit 29 marks Alt as held.
    PostMessageW(GetFocus(), WM_SYSCHAR, L'h', 0x20000001);  // Alt+H, as the keyboard gives it
    PumpOnce();
    // H is the access key of the static label "History &hotkey:". A static label cannot take the
    // focus, so the focus moves on to the next control, the hot-key box.
    focusAfterAccessKey = GetFocus();
    // What the box reports when the user presses a combination in it.
    SendMessageW(box, HKM_SETHOTKEY, MAKEWORD(VK_F9, HOTKEYF_CONTROL | HOTKEYF_SHIFT), 0);
    // The box's change notification is imitated by hand, so the form reads the new combination as
    // if the user had pressed it.
    SendMessageW(Dialog(), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(box), EN_CHANGE),
                 reinterpret_cast<LPARAM>(box));
    EXPECT_EQ(frmOptions()["hkyHistory"].GetText(), u"Ctrl+Shift+F9");
    // Enter presses OK, which saves the hotkey read at the end of the test.
    PressKey(VK_RETURN);
  });
  mnuOptions_Click();
  // HKM_GETHOTKEY packs the virtual key in the low byte and the modifier flags in the high byte.
  EXPECT_EQ(LOBYTE(shown), 'V');
  EXPECT_EQ(HIBYTE(shown), HOTKEYF_CONTROL | HOTKEYF_ALT);
  EXPECT_EQ(focusAfterAccessKey, box);
  EXPECT_EQ(ReadText(kSettingsKey, L"Hotkey"), std::optional<std::wstring>(L"Ctrl+Shift+F9"));
  EXPECT_EQ(HistoryHotkey, std::optional<Hotkey>(Hotkey{kHotkeyCtrl | kHotkeyShift, VK_F9}));
  // Puts back the global hotkey and deletes the values this test's OK wrote that the fixture does
  // not restore.
  ChangeHistoryHotkey(std::nullopt);
  WriteText(kSettingsKey, L"Hotkey", std::nullopt);
  WriteText(kSettingsKey, L"Number Items", std::nullopt);
}

}  // namespace
}  // namespace quorvel::testing
