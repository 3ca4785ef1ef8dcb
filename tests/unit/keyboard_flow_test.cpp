/*
 * Tests the keyboard side of the program: how hotkey texts are read and written back, how history
 * menu captions are numbered, and how a hotkey press leads through a popup menu to a paste into
 * the window in front. Parameterized suites keep tables of cases, and each case's name is both
 * what a failure prints and the generated test name. Fixtures built on ProgramTest drive the
 * program through fake::state(). Pick installs the onPopup callback that chooses a line before
 * fake::PressHotkey or fake::TrayCallback opens a menu. Assertions then read the recorded popups,
 * pastes, events and focus changes.
 */
#include <gmock/gmock.h>

#include <set>

#include "history/menu_numbers.h"
#include "platform/hotkey.h"
#include "shell/keyboard_flow.h"
#include "shell/start_up.h"
#include "unit/program_fixture.h"

namespace quorvel::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// A character literal widened to uint32_t, used as the key in every Ctrl+Alt+V case below.
constexpr uint32_t kV = 'V';

// ---- the hotkey's text

struct HotkeyTextCase {
  // Also the generated test name, so gtest needs it to be unique and made only of letters, digits
  // and underscores.
  const char* name;
  const char16_t* text;
  std::optional<Hotkey> hotkey;  // nullopt: names no combination
  const char16_t* canonical;     // how the combination is written back; nullptr: as given
  // Makes gtest print just the case name when a value is reported, instead of a byte dump of the
  // struct.
  friend void PrintTo(const HotkeyTextCase& c, std::ostream* os) { *os << c.name; }
};

class HotkeyTexts : public ::testing::TestWithParam<HotkeyTextCase> {};

TEST_P(HotkeyTexts, ReadAndWrittenBack) {
  const HotkeyTextCase& c = GetParam();
  std::optional<Hotkey> parsed = ParseHotkey(c.text);
  // An ASSERT rather than an EXPECT, so a mismatch stops here before *c.hotkey is read on a
  // nullopt.
  ASSERT_EQ(parsed.has_value(), c.hotkey.has_value());
  if (!parsed) return;
  EXPECT_EQ(parsed->modifiers, c.hotkey->modifiers);
  EXPECT_EQ(parsed->key, c.hotkey->key);
  // A null canonical means the text is already in written form: "Ctrl+Alt+V" comes back unchanged,
  // while "alt+ctrl+v" must come back as "Ctrl+Alt+V".
  EXPECT_EQ(HotkeyText(*parsed), Text(c.canonical ? c.canonical : c.text));
}

// The cases cover a key name that holds a plus ("Num +"), keys given by number, a number out of
// range (300), a repeated modifier, a trailing plus with no key, and a leading blank, which must
// be rejected rather than trimmed.
INSTANTIATE_TEST_SUITE_P(
    Texts, HotkeyTexts,
    ::testing::Values(
        HotkeyTextCase{"CtrlAlt", u"Ctrl+Alt+V", Hotkey{kHotkeyCtrl | kHotkeyAlt, kV}, nullptr},
        HotkeyTextCase{"AllFourInOrder", u"Ctrl+Alt+Shift+Win+F12",
                       Hotkey{kHotkeyCtrl | kHotkeyAlt | kHotkeyShift | kHotkeyWin, 0x7B}, nullptr},
        HotkeyTextCase{"AnyOrderIsWrittenInOrder", u"Win+Shift+Alt+Ctrl+1",
                       Hotkey{kHotkeyCtrl | kHotkeyAlt | kHotkeyShift | kHotkeyWin, '1'},
                       u"Ctrl+Alt+Shift+Win+1"},
        HotkeyTextCase{"AnyCase", u"alt+ctrl+v", Hotkey{kHotkeyCtrl | kHotkeyAlt, kV},
                       u"Ctrl+Alt+V"},
        HotkeyTextCase{"KeyWithAPlusInItsName", u"Ctrl+Num +", Hotkey{kHotkeyCtrl, 0x6B}, nullptr},
        HotkeyTextCase{"NamedKey", u"Win+Page Down", Hotkey{kHotkeyWin, 0x22}, nullptr},
        HotkeyTextCase{"PunctuationKey", u"Ctrl+-", Hotkey{kHotkeyCtrl, 0xBD}, nullptr},
        HotkeyTextCase{"NoModifierIsACombinationStill", u"Shift+V", Hotkey{kHotkeyShift, kV},
                       nullptr},
        // Keys with no name on a US keyboard: numpad 5 without NumLock, a media key, the <> key
        // of ISO keyboards by its number.
        HotkeyTextCase{"NumpadFiveWithoutNumLock", u"Ctrl+Clear", Hotkey{kHotkeyCtrl, 0x0C},
                       nullptr},
        HotkeyTextCase{"MediaKey", u"Win+Play/Pause", Hotkey{kHotkeyWin, 0xB3}, nullptr},
        HotkeyTextCase{"KeyByItsNumber", u"Ctrl+Alt+Key 226", Hotkey{kHotkeyCtrl | kHotkeyAlt, 0xE2},
                       nullptr},
        HotkeyTextCase{"NoSuchKeyNumber", u"Ctrl+Key 300", std::nullopt, nullptr},
        HotkeyTextCase{"Empty", u"", std::nullopt, nullptr},
        HotkeyTextCase{"UnknownKey", u"Ctrl+Alt+Banana", std::nullopt, nullptr},
        HotkeyTextCase{"UnknownModifier", u"Hyper+V", std::nullopt, nullptr},
        HotkeyTextCase{"ModifierTwice", u"Ctrl+Ctrl+V", std::nullopt, nullptr},
        HotkeyTextCase{"ModifiersOnly", u"Ctrl+Alt+", std::nullopt, nullptr},
        HotkeyTextCase{"Blanks", u" Ctrl+V", std::nullopt, nullptr}),
    [](const ::testing::TestParamInfo<HotkeyTextCase>& info) { return info.param.name; });

TEST(HotkeyText, EveryModifierSetIsWrittenCtrlAltShiftWinAndReadBack) {
  // mods takes every four-bit value from 0 to 15, including 0 for no modifier, and each must
  // round-trip through text.
  for (uint32_t mods = 0; mods < 16; ++mods) {
    Hotkey hotkey{mods, 'Q'};
    Text text = HotkeyText(hotkey);
    EXPECT_EQ(ParseHotkey(text), std::optional<Hotkey>(hotkey)) << ToUtf8(text);
    std::size_t ctrl = text.find(u"Ctrl+"), alt = text.find(u"Alt+"),
                shift = text.find(u"Shift+"), win = text.find(u"Win+");
    std::vector<std::size_t> at;
    // Only the prefixes that were found are kept. Text like "Alt+Ctrl+Q" would give positions {4,
    // 0}, which are unsorted, and the check below would fail.
    for (std::size_t p : {ctrl, alt, shift, win}) {
      if (p != Text::npos) at.push_back(p);
    }
    EXPECT_TRUE(std::is_sorted(at.begin(), at.end())) << ToUtf8(text);
  }
}

// Whatever key the hot-key box gives, its combination has a text that reads back: an empty one
// would be saved as no hotkey at all.
TEST(HotkeyText, EveryKeyButTheModifiersHasANameThatReadsBack) {
  // Key values whose text must come out empty; the loop skips the round-trip and uniqueness checks
  // for them.
  const std::set<uint32_t> modifiers = {0x01, 0x02, 0x04, 0x05, 0x06, 0x10, 0x11, 0x12,
                                        0x5B, 0x5C, 0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5};
  std::set<Text> names;
  // Every key value from 1 to 0xFE, each under Ctrl+Alt.
  for (uint32_t key = 1; key <= 0xFE; ++key) {
    const Hotkey hotkey{kHotkeyCtrl | kHotkeyAlt, key};
    const Text text = HotkeyText(hotkey);
    if (modifiers.count(key)) {
      EXPECT_EQ(text, u"") << key;
      continue;
    }
    EXPECT_EQ(ParseHotkey(text), std::optional<Hotkey>(hotkey)) << key << " " << ToUtf8(text);
    // set::insert returns false for a name already seen, which would mean two keys share a text
    // and one of them could not read back as itself.
    EXPECT_TRUE(names.insert(text).second) << "two keys named " << ToUtf8(text);
  }
}

// ---- numbers on the history menu

struct NumberCase {
  int number;
  const char16_t* caption;
};

TEST(NumberedCaption, DigitsOneToNineAndTheZeroOfTenAreAccessKeys) {
  for (const auto& c : {NumberCase{1, u"&1 Fish && Chips"}, NumberCase{9, u"&9 Fish && Chips"},
                        NumberCase{10, u"1&0 Fish && Chips"}, NumberCase{11, u"11 Fish && Chips"},
                        NumberCase{25, u"25 Fish && Chips"}, NumberCase{100, u"100 Fish && Chips"}}) {
    // Only 1 to 9 and the 0 of 10 get an access-key ampersand; 11 and above are plain. The
    // caption's doubled ampersand passes through untouched.
    EXPECT_EQ(NumberedCaption(u"Fish && Chips", c.number), c.caption) << c.number;
  }
}

class HistoryMenu : public ProgramTest {
 protected:
  // Copies "text 1" through "text n" in that order, so "text n" ends as the newest entry.
  static void Fill(int n) {
    for (int i = 1; i <= n; ++i) Copy(u"text " + FromUtf8(std::to_string(i)));
  }
  // Each call simulates a left click on the tray icon and reads the lines of the newest popup, so
  // the captions reflect the state at the moment of the call.
  static std::vector<Text> ShownCaptions() {
    fake::TrayCallback(kWmLButtonUp);
    std::vector<Text> out;
    for (const MenuLine& line : fake::state().popups.back().lines) out.push_back(line.caption);
    return out;
  }
};

class NumberedMenu : public HistoryMenu, public ::testing::WithParamInterface<int> {};

TEST_P(NumberedMenu, CountsFromTheNewestAtTheBottom) {
  const int n = GetParam();
  Fill(n);
  NumberItems = true;
  std::vector<Text> expected;
  // The menu lists the oldest first. Line i shows "text i" numbered n-i+1, so the newest, at the
  // bottom, is 1. For n=11 the top line is "11 text 1", the second is "1&0 text 2", and the bottom
  // is "&1 text 11".
  for (int i = 1; i <= n; ++i) {
    Text number = FromUtf8(std::to_string(n - i + 1));
    if (n - i + 1 <= 9) number = u"&" + number;
    if (n - i + 1 == 10) number = u"1&0";
    expected.push_back(number + u" text " + FromUtf8(std::to_string(i)));
  }
  EXPECT_THAT(ShownCaptions(), ElementsAreArray(expected));
  // Numbering applies only to what the menu shows; each entry's stored caption still starts with
  // "text ".
  for (const Shown& entry : Entries()) {
    EXPECT_EQ(entry.caption.rfind(u"text ", 0), 0u) << "the entries keep their own captions";
  }
}

// The counts sit on both sides of the access-key limits at 9 and 10.
INSTANTIATE_TEST_SUITE_P(Counts, NumberedMenu, ::testing::Values(1, 9, 10, 11, 25));

TEST_F(HistoryMenu, NumbersAreRecountedEachTimeAndOffShowsTheCaptionsAsTheyAre) {
  Copy(u"Fish & Chips");
  Copy(u"  spaced  ");
  // The shown caption doubles a lone ampersand and trims surrounding blanks.
  EXPECT_THAT(ShownCaptions(), ElementsAre(u"Fish && Chips", u"spaced"));
  NumberItems = true;
  EXPECT_THAT(ShownCaptions(), ElementsAre(u"&2 Fish && Chips", u"&1 spaced"));
  Copy(u"Fish & Chips");  // moves to the newest place
  // Copying an existing text again moves it to the bottom, and the numbers are recomputed for the
  // new order.
  EXPECT_THAT(ShownCaptions(), ElementsAre(u"&2 spaced", u"&1 Fish && Chips"));
  NumberItems = false;
  EXPECT_THAT(ShownCaptions(), ElementsAre(u"spaced", u"Fish && Chips"));
}

TEST_F(HistoryMenu, ThePlaceholderIsNeverNumbered) {
  NumberItems = true;
  // With no entries, the single placeholder line shows without a number even though numbering is
  // on.
  EXPECT_THAT(ShownCaptions(), ElementsAre(u"No items"));
}

// ---- the hotkey's menu and the paste

  // The user picks the line with this caption, or dismisses the menu for nullptr.
void Pick(const char16_t* caption) {
  // Returns the index of the first line whose caption matches exactly, including any number
  // prefix. A null caption returns nullopt without comparing, which the program sees as the menu
  // being dismissed.
  fake::state().onPopup = [caption](const std::vector<MenuLine>& lines)
      -> std::optional<std::size_t> {
    for (std::size_t i = 0; caption && i < lines.size(); ++i) {
      if (lines[i].caption == caption) return i;
    }
    return std::nullopt;
  };
}

class HotkeyMenu : public HistoryMenu {
 protected:
  static constexpr Hotkey kKey{kHotkeyCtrl | kHotkeyAlt, kV};
  // An ASSERT in SetUp ends the test at once if Ctrl+Alt+V could not be registered.
  void SetUp() override {
    HistoryMenu::SetUp();
    ASSERT_EQ(ChangeHistoryHotkey(kKey), HotkeyChange::kDone);
  }
};

TEST_F(HotkeyMenu, OpensAtTheCaretAndPastesTheChosenEntryIntoTheWindowInFront) {
  Fill(3);
  NumberItems = true;
  // Numbering is on, so the caption to pick includes its "&2 " prefix.
  Pick(u"&2 text 2");
  fake::PressHotkey(kKey);
  ASSERT_EQ(fake::state().popups.size(), 1u);
  EXPECT_EQ(fake::state().popups[0].menuCaption, u"Left");
  EXPECT_EQ(fake::state().popups[0].at, std::optional<ScreenPoint>(ScreenPoint{300, 200}));
  ASSERT_EQ(fake::state().pastes.size(), 1u);
  EXPECT_EQ(fake::state().pastes[0].window, WindowHandle{0x500});
  EXPECT_EQ(fake::state().pastes[0].clipboard, std::optional<Text>(u"text 2"));
  // InPopup returns to 0 once the whole flow, including the paste, is finished.
  EXPECT_EQ(frmMain().InPopup, 0);
  // Keys typed from the choice on wait until the paste is in.
  std::vector<std::string> keys;
  // Keeps only the typing and paste events, so the order check ignores unrelated events in
  // between.
  for (const std::string& e : fake::state().events) {
    if (e == "typing held" || e == "paste" || e == "typing released") keys.push_back(e);
  }
  EXPECT_THAT(keys, ElementsAre("typing held", "paste", "typing released"));
  EXPECT_THAT(fake::state().focusGivenBack, ElementsAre()) << "the paste gave it back";
}

TEST_F(HotkeyMenu, AnEntryPinnedThereShowsAgainAtTheCaretAndAChosenPinIsPasted) {
  Fill(3);
  fake::state().menuGestures = {{fake::MenuGesture::kOwnMenu, 0, 0}};  // "text 1": Pin
  Pick(u"text 1");  // the pin, at the top of the menu that shows again
  fake::PressHotkey(kKey);
  // Pinning reopens the menu at the same point, and the later pick is the one that pastes.
  ASSERT_EQ(fake::state().popups.size(), 3u) << "the menu, the entry's own menu, the menu again";
  EXPECT_EQ(fake::state().popups[2].at, std::optional<ScreenPoint>(ScreenPoint{300, 200}));
  ASSERT_EQ(fake::state().pastes.size(), 1u) << "the pin alone pastes nothing";
  EXPECT_EQ(fake::state().pastes[0].clipboard, std::optional<Text>(u"text 1"));
  EXPECT_EQ(frmMain().InPopup, 0);
}

TEST_F(HotkeyMenu, WithoutACaretTheMenuOpensAtThePointer) {
  fake::state().front.caret.reset();
  fake::PressHotkey(kKey);
  ASSERT_EQ(fake::state().popups.size(), 1u);
  // No caret leaves the point unset; the popup is then placed at the pointer.
  EXPECT_EQ(fake::state().popups[0].at, std::nullopt);
}

struct NoPasteCase {
  const char* name;
  // A captureless lambda, so it converts to a plain function pointer that the struct can store.
  void (*arrange)();
  bool restored;  // the entry is back on the clipboard all the same
  friend void PrintTo(const NoPasteCase& c, std::ostream* os) { *os << c.name; }
};

class HotkeyMenuNoPaste : public HotkeyMenu, public ::testing::WithParamInterface<NoPasteCase> {};

// Fill(2) leaves "text 2" on the clipboard. After "text 1" is picked, the clipboard holds "text 1"
// only when the case restores it, and otherwise "text 2".
TEST_P(HotkeyMenuNoPaste, PastesNothing) {
  Fill(2);
  Pick(u"text 1");
  GetParam().arrange();
  fake::PressHotkey(kKey);
  EXPECT_THAT(fake::state().pastes, ElementsAre());
  EXPECT_EQ(fake::state().clipboard.text,
            std::optional<Text>(GetParam().restored ? u"text 1" : u"text 2"));
  EXPECT_EQ(frmMain().InPopup, 0);
  // The window typed in is in front again, for the next key and the next hotkey.
  const bool thereIsOne = fake::state().front.window != WindowHandle{} && !fake::state().frontGone;
  EXPECT_EQ(fake::state().focusGivenBack.size(), thereIsOne ? 1u : 0u);
  EXPECT_FALSE(fake::state().typingHeld) << "held keys are let through";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HotkeyMenuNoPaste,
    ::testing::Values(
        NoPasteCase{"Escape", [] { Pick(nullptr); }, false},
        NoPasteCase{"WindowGone", [] { fake::state().frontGone = true; }, true},
        NoPasteCase{"WindowWithHigherRights", [] { fake::state().frontElevated = true; }, true},
        NoPasteCase{"NoWindowInFront", [] { fake::state().front.window = WindowHandle{}; }, true},
        NoPasteCase{"ClipboardBusy", [] { fake::state().clipboard.busy = true; }, false},
        // The clipboard's sequence moved (it was emptied), but the entry never got there.
        NoPasteCase{"RestoreRefusedAfterTheClipboardWasEmptied",
                    [] { fake::state().clipboard.refuses = fake::ClipboardStep::kSet; }, false}),
    [](const ::testing::TestParamInfo<NoPasteCase>& info) { return info.param.name; });

TEST_F(HotkeyMenu, TheTrayMenuNeverPastesEvenAfterAHotkeyMenu) {
  // The dismissed hotkey menu must not leave a pending paste behind; the later tray pick only
  // changes the clipboard.
  Fill(2);
  Pick(nullptr);
  fake::PressHotkey(kKey);
  Pick(u"text 1");
  fake::TrayCallback(kWmLButtonUp);
  EXPECT_EQ(fake::state().clipboard.text, std::optional<Text>(u"text 1")) << "restored";
  EXPECT_THAT(fake::state().pastes, ElementsAre());
}

TEST_F(HotkeyMenu, OpensNoMenuWhileAnotherMenuIsOpen) {
  Fill(1);
  std::size_t nested = 0;
  // Runs while the first menu is still open, since popups already holds it. The nested hotkey and
  // tray click must add nothing, leaving the count at 1.
  fake::state().onPopup = [&](const std::vector<MenuLine>&) -> std::optional<std::size_t> {
    if (fake::state().popups.size() == 1) {
      fake::PressHotkey(kKey);
      fake::TrayCallback(kWmLButtonUp);
      nested = fake::state().popups.size();
    }
    return std::nullopt;
  };
  fake::PressHotkey(kKey);
  EXPECT_EQ(nested, 1u) << "neither the hotkey nor the tray opens a second menu";
  // Opens popup 2; the first callback's size==1 test no longer holds, so it just dismisses.
  fake::TrayCallback(kWmRButtonUp);
  fake::state().onPopup = [&](const std::vector<MenuLine>&) -> std::optional<std::size_t> {
    fake::PressHotkey(kKey);
    nested = fake::state().popups.size();
    return std::nullopt;
  };
  // Opens popup 3; the hotkey pressed inside it adds nothing, so nested reads 3.
  fake::TrayCallback(kWmRButtonUp);
  EXPECT_EQ(nested, 3u) << "the command menu guards as well";
  EXPECT_EQ(frmMain().InPopup, 0);
}

// The hotkey pressed again while its menu is open closes the menu as Escape would: nothing is
// pasted, the window typed in is in front again, and the next press opens a menu anew.
TEST_F(HotkeyMenu, PressedAgainWhileItsMenuIsOpenClosesIt) {
  Fill(2);
  // After the hotkey closes the menu, the returned last index must be ignored, not taken as a
  // choice.
  fake::state().onPopup = [](const std::vector<MenuLine>& lines) -> std::optional<std::size_t> {
    fake::PressHotkey(kKey);
    return lines.size() - 1;  // a choice the closed menu no longer takes
  };
  fake::PressHotkey(kKey);
  EXPECT_EQ(fake::state().popups.size(), 1u) << "one menu";
  EXPECT_THAT(fake::state().pastes, ElementsAre());
  EXPECT_EQ(fake::state().clipboard.text, std::optional<Text>(u"text 2")) << "nothing restored";
  EXPECT_THAT(fake::state().focusGivenBack, ElementsAre(WindowHandle{0x500}));
  EXPECT_EQ(frmMain().InPopup, 0);
  // The menu closed by the second press does not block the next press from opening and pasting
  // normally.
  Pick(u"text 1");
  fake::PressHotkey(kKey);
  EXPECT_EQ(fake::state().popups.size(), 2u);
  ASSERT_EQ(fake::state().pastes.size(), 1u);
  EXPECT_EQ(fake::state().pastes[0].clipboard, std::optional<Text>(u"text 1"));
}

TEST_F(HotkeyMenu, OnlyTheRegisteredCombinationOpensTheMenu) {
  // Same key with different modifiers, which must not match the registered combination.
  fake::PressHotkey(Hotkey{kHotkeyCtrl | kHotkeyShift, kV});
  EXPECT_THAT(fake::state().popups, ElementsAre());
  // Passing nullopt unregisters the hotkey, after which even the old combination opens nothing.
  ASSERT_EQ(ChangeHistoryHotkey(std::nullopt), HotkeyChange::kDone);
  fake::PressHotkey(kKey);
  EXPECT_THAT(fake::state().popups, ElementsAre()) << "none after it was given back";
}

// ---- the stored hotkey at start-up

struct StoredCase {
  const char* name;
  const char16_t* stored;  // nullptr: no such setting
  bool heldElsewhere;
  std::optional<Hotkey> registered;
  friend void PrintTo(const StoredCase& c, std::ostream* os) { *os << c.name; }
};

class StoredHotkey : public ::testing::TestWithParam<StoredCase> {
 protected:
  // These tests do not use ProgramTest. They reset both program and fake state, then store
  // settings before calling StartUp themselves.
  void SetUp() override {
    ResetProgramState();
    fake::Reset();
  }
  // Clears program state so later suites do not start with this test's hotkey.
  void TearDown() override { ResetProgramState(); }
};

TEST_P(StoredHotkey, IsRegisteredWhenItCanBeAndSilentlyLeftOutOtherwise) {
  const StoredCase& c = GetParam();
  if (c.stored) StoreSetting(u"Hotkey", c.stored);
  // Dereferences the parse, which is fine only because the one held-elsewhere case stores a text
  // that parses.
  if (c.heldElsewhere) fake::state().hotkeysHeldElsewhere.push_back(*ParseHotkey(c.stored));
  StartUp();
  EXPECT_EQ(fake::state().registeredHotkey, c.registered);
  EXPECT_EQ(HistoryHotkey, c.registered);
  EXPECT_THAT(fake::state().msgBoxes, ::testing::IsEmpty());
  // A setting that could not be used is kept as it was, and no setting is created when none
  // existed.
  EXPECT_EQ(StoredSetting(u"Hotkey").has_value(), c.stored != nullptr)
      << "nothing is written back";
  // No "Number Items" setting is stored here, so numbering starts off.
  EXPECT_FALSE(NumberItems);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, StoredHotkey,
    ::testing::Values(StoredCase{"None", nullptr, false, std::nullopt},
                      StoredCase{"Empty", u"", false, std::nullopt},
                      StoredCase{"Valid", u"Ctrl+Alt+V", false, Hotkey{kHotkeyCtrl | kHotkeyAlt, kV}},
                      StoredCase{"HeldByAnotherProgram", u"Ctrl+Alt+V", true, std::nullopt},
                      StoredCase{"NotACombination", u"Ctrl+Alt+Banana", false, std::nullopt},
                      StoredCase{"WithoutCtrlAltOrWin", u"Shift+V", false, std::nullopt}),
    [](const ::testing::TestParamInfo<StoredCase>& info) { return info.param.name; });

TEST(StoredNumbering, OnlyAnExactYesNumbersTheMenu) {
  // The comparison is case-sensitive: "yes" and the empty text both leave numbering off.
  for (const auto& [stored, on] : {std::pair{u"Yes", true}, std::pair{u"No", false},
                                   std::pair{u"yes", false}, std::pair{u"", false}}) {
    ResetProgramState();
    fake::Reset();
    StoreSetting(u"Number Items", stored);
    StartUp();
    EXPECT_EQ(NumberItems, on) << ToUtf8(stored);
  }
  // Clears the state left by the last start-up so it does not reach later tests.
  ResetProgramState();
}

}  // namespace
}  // namespace quorvel::testing
