#include <gmock/gmock.h>

#include "history/menu_numbers.h"
#include "platform/hotkey.h"
#include "shell/keyboard_flow.h"
#include "unit/program_fixture.h"

namespace quorvel::testing {
namespace {

using ::testing::ElementsAre;

std::vector<std::string> Captions(const std::vector<MenuLine>& lines) {
  std::vector<std::string> out;
  for (const MenuLine& line : lines) out.push_back(ToUtf8(line.caption));
  return out;
}

struct DispatchCase {
  const char* name;
  uint32_t mouseMessage;
  const char* menu;  // the menu that pops up, or "" for none
};

class TrayDispatch : public ProgramTest, public ::testing::WithParamInterface<DispatchCase> {};

TEST_P(TrayDispatch, OnlyButtonReleasesOpenAMenu) {
  fake::TrayCallback(GetParam().mouseMessage);
  EXPECT_EQ(frmMain().TrayMessage, static_cast<int32_t>(GetParam().mouseMessage));
  EXPECT_EQ(frmMain().InPopup, 0);
  if (*GetParam().menu == '\0') {
    EXPECT_TRUE(fake::state().popups.empty());
  } else {
    ASSERT_EQ(fake::state().popups.size(), 1u);
    EXPECT_EQ(ToUtf8(fake::state().popups[0].menuCaption), GetParam().menu);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, TrayDispatch,
    ::testing::Values(DispatchCase{"Move", kWmMouseMove, ""}, DispatchCase{"LeftDown", kWmLButtonDown, ""},
                      DispatchCase{"LeftUp", kWmLButtonUp, "Left"}, DispatchCase{"LeftDouble", kWmLButtonDblClk, ""},
                      DispatchCase{"RightDown", kWmRButtonDown, ""}, DispatchCase{"RightUp", kWmRButtonUp, "Right"},
                      DispatchCase{"RightDouble", kWmRButtonDblClk, ""},
                      DispatchCase{"BalloonClick", kNinBalloonUserClick, "Left"}),
    [](const ::testing::TestParamInfo<DispatchCase>& info) { return info.param.name; });

class PopUpMenus : public ProgramTest {};

TEST_F(PopUpMenus, TheMessageNumberIsDecodedAtAnyScreenDensity) {
  fake::state().twipsPerPixelX = 1440.0f / 144;  // 144 pixels per inch
  fake::TrayCallback(kWmLButtonUp);
  EXPECT_EQ(frmMain().TrayMessage, kWmLButtonUp);
  EXPECT_EQ(fake::state().popups.size(), 1u);
}

TEST_F(PopUpMenus, ACallbackWhileAMenuIsOpenOnlyUpdatesTrayMessage) {
  int seenInPopup = 0;
  fake::state().onPopup = [&](const std::vector<MenuLine>&) -> std::optional<std::size_t> {
    fake::TrayCallback(kWmRButtonUp);  // the nested loop delivers another click
    seenInPopup = frmMain().InPopup;
    EXPECT_EQ(frmMain().TrayMessage, kWmRButtonUp);
    return std::nullopt;
  };
  fake::TrayCallback(kWmLButtonUp);
  EXPECT_EQ(fake::state().popups.size(), 1u) << "no second menu";
  EXPECT_EQ(seenInPopup, -1);
  EXPECT_EQ(frmMain().InPopup, 0);
  fake::state().onPopup = nullptr;
  fake::TrayCallback(kWmRButtonUp);
  EXPECT_EQ(fake::state().popups.size(), 2u) << "menus open again once it closed";
}

TEST_F(PopUpMenus, TheCommandMenuStandsInOrderAndHidesClearClipboardWithItsSeparator) {
  fake::TrayCallback(kWmRButtonUp);
  EXPECT_THAT(Captions(fake::state().popups.back().lines),
              ElementsAre("&Clear Clipboard", "-", "&About...", "&Options...", "E&xit"));
  frmMain().mnuClear.SetVisible(false);
  frmMain().mnuSepClear.SetVisible(false);
  fake::TrayCallback(kWmRButtonUp);
  EXPECT_THAT(Captions(fake::state().popups.back().lines),
              ElementsAre("&About...", "&Options...", "E&xit"));
}

TEST_F(PopUpMenus, TheHistoryMenuShowsThePlaceholderUntilTheFirstEntry) {
  fake::TrayCallback(kWmLButtonUp);
  ASSERT_EQ(fake::state().popups.back().lines.size(), 1u);
  EXPECT_EQ(fake::state().popups.back().lines[0].caption, u"No items");
  EXPECT_FALSE(fake::state().popups.back().lines[0].enabled);
  Copy(u"a & b");
  Copy(u"c");
  fake::TrayCallback(kWmLButtonUp);
  EXPECT_THAT(Captions(fake::state().popups.back().lines), ElementsAre("a && b", "c"));
  EXPECT_TRUE(fake::state().popups.back().lines[1].checked);
}

TEST_F(PopUpMenus, ClearClipboardEmptiesTheClipboardAndKeepsTheHistory) {
  Copy(u"a");
  Copy(u"b");
  fake::state().onPopup = [](const std::vector<MenuLine>&) { return std::size_t{0}; };
  fake::TrayCallback(kWmRButtonUp);
  EXPECT_FALSE(fake::state().clipboard.text.has_value());
  fake::TickTimer();
  EXPECT_THAT(Entries(), ElementsAre(Shown{u"a", u"a", false}, Shown{u"b", u"b", false}));
  EXPECT_EQ(Tip(), "b");
}

TEST_F(PopUpMenus, ClearClipboardOnABusyClipboardBeepsAndGoesOn) {
  Copy(u"a");
  fake::state().clipboard.busy = true;
  mnuClear_Click();
  EXPECT_EQ(fake::state().beeps, 1);
  EXPECT_EQ(fake::state().clipboard.text, Text(u"a"));
}

// Texts whose caption trims to "-", which a menu would otherwise draw as a separator line.
struct HyphenCase {
  const char* name;
  friend void PrintTo(const HyphenCase& c, std::ostream* os) { *os << c.name; }
  Text text;
  bool numbered;
  const char16_t* caption;  // as the menu shows it
};

class HyphenEntries : public ProgramTest, public ::testing::WithParamInterface<HyphenCase> {};

TEST_P(HyphenEntries, ShowAsALineThatCanBeChosen) {
  NumberItems = GetParam().numbered;
  Copy(u"before");
  Copy(GetParam().text);
  Copy(u"after");
  fake::state().onPopup = [](const std::vector<MenuLine>&) { return std::size_t{1}; };
  fake::TrayCallback(kWmLButtonUp);
  const MenuLine& line = fake::state().popups.back().lines.at(1);
  EXPECT_EQ(line.caption, GetParam().caption);
  EXPECT_FALSE(line.IsSeparator());
  EXPECT_TRUE(line.enabled);
  EXPECT_EQ(fake::state().clipboard.text, std::optional<Text>(GetParam().text));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HyphenEntries,
    ::testing::Values(HyphenCase{"TrailingSpace", u"- ", false, u"-"},
                      HyphenCase{"TrailingSpaceNumbered", u"- ", true, u"&2 -"},
                      HyphenCase{"LineBreak", u"-\n", false, u"-"},
                      HyphenCase{"TabsAndSpacesNumbered", u" \t-\t ", true, u"&2 -"},
                      HyphenCase{"CrLfAround", u"\r\n-\r\n", false, u"-"}),
    [](const ::testing::TestParamInfo<HyphenCase>& info) { return info.param.name; });

// Where the history menu opens highlighted: the newest entry, at the bottom, in both of its
// menus; the command menu and the placeholder alone open with nothing highlighted.
struct HighlightCase {
  const char* name;
  friend void PrintTo(const HighlightCase& c, std::ostream* os) { *os << c.name; }
  int entries;
  void (*open)();
  std::optional<std::size_t> highlighted;
};

constexpr Hotkey kHistoryHotkey{kHotkeyCtrl | kHotkeyAlt, 'V'};

class OpensHighlighted : public ProgramTest, public ::testing::WithParamInterface<HighlightCase> {};

TEST_P(OpensHighlighted, OnlyTheNewestEntry) {
  MaxItems = 100;
  ASSERT_EQ(ChangeHistoryHotkey(kHistoryHotkey), HotkeyChange::kDone);
  for (int i = 1; i <= GetParam().entries; ++i) Copy(u"text " + FromUtf8(std::to_string(i)));
  Copy(u"text 1");  // the oldest moves to the newest place
  GetParam().open();
  ASSERT_EQ(fake::state().popups.size(), 1u);
  const std::vector<MenuLine>& lines = fake::state().popups[0].lines;
  std::optional<std::size_t> highlighted;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (!lines[i].highlighted) continue;
    EXPECT_FALSE(highlighted) << "a second highlighted line at " << i;
    highlighted = i;
  }
  EXPECT_EQ(highlighted, GetParam().highlighted);
  if (highlighted) {
    EXPECT_EQ(lines[*highlighted].caption, u"text 1");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OpensHighlighted,
    ::testing::Values(
        HighlightCase{"TrayMenu", 100, [] { fake::TrayCallback(kWmLButtonUp); }, 99},
        HighlightCase{"HotkeyMenu", 100, [] { fake::PressHotkey(kHistoryHotkey); }, 99},
        HighlightCase{"OneEntry", 1, [] { fake::TrayCallback(kWmLButtonUp); }, 0},
        HighlightCase{"CommandMenu", 3, [] { fake::TrayCallback(kWmRButtonUp); }, std::nullopt}),
    [](const ::testing::TestParamInfo<HighlightCase>& info) { return info.param.name; });

TEST_F(PopUpMenus, ThePlaceholderOpensWithNothingHighlighted) {
  fake::TrayCallback(kWmLButtonUp);
  ASSERT_EQ(fake::state().popups.back().lines.size(), 1u);
  EXPECT_FALSE(fake::state().popups.back().lines[0].highlighted);
}

}  // namespace
}  // namespace quorvel::testing
