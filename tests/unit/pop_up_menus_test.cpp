#include <gmock/gmock.h>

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

}  // namespace
}  // namespace quorvel::testing
