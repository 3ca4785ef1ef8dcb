// The menu item array's failures and the menu lines a backend shows.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "contract/menu_harness.h"
#include "error_of.h"
#include "platform/errors.h"
#include "platform/host_window.h"
#include "platform/menu.h"

namespace quorvel {
namespace {

TEST(MenuItemArrayContract, LoadAndUnloadFailures) {
  MenuItemArray items(MenuItemProps{u"No items", {}, false, false, true, nullptr, nullptr}, {});
  EXPECT_EQ(ErrorOf([&] { items.Load(0); }), kErrElementLoaded);
  EXPECT_EQ(ErrorOf([&] { items.Unload(0); }), kErrCannotUnloadElementZero);
  EXPECT_EQ(ErrorOf([&] { items.Unload(1); }), kErrElementNotLoaded);
  EXPECT_EQ(ErrorOf([&] { items.Tag(1); }), kErrElementNotLoaded);
  EXPECT_EQ(ErrorOf([&] { items.SetChecked(2, true); }), kErrElementNotLoaded);
  items.Load(1);
  EXPECT_EQ(ErrorOf([&] { items.Load(1); }), kErrElementLoaded);
  EXPECT_EQ(items.Tag(1), u"");
  EXPECT_FALSE(items.Checked(1));
  items.Unload(1);
  EXPECT_EQ(ErrorOf([&] { items.Caption(1); }), kErrElementNotLoaded);
}

TEST(MenuContract, ShowsVisibleItemsInIndexOrderAndClicksFollowTheirEntry) {
  std::vector<int16_t> clicked;
  MenuItemArray items(MenuItemProps{u"No items", {}, false, false, true, nullptr, nullptr},
                      [&](int16_t k) { clicked.push_back(k); });
  MenuItem tail(u"E&xit");
  Menu menu(u"Left");
  menu.Add(items);
  menu.Add(tail);
  for (int16_t k : {3, 1, 2}) {
    items.Load(k);
    items.SetCaption(k, Text(1, static_cast<char16_t>(u'a' + k)));
    items.SetTag(k, SharedText(Text(1, static_cast<char16_t>(u'A' + k))));
  }
  items.SetVisible(0, false);
  items.SetChecked(3, true);

  std::vector<MenuLine> lines = menu.VisibleLines();
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0].caption, u"b");
  EXPECT_EQ(lines[2].caption, u"d");
  EXPECT_TRUE(lines[2].checked);
  EXPECT_EQ(lines[3].caption, u"E&xit");

  // The entries shift while the menu is open: the click still reaches the entry that was seen.
  items.SetTag(1, items.Tag(2));
  items.SetTag(2, items.Tag(3));
  items.Unload(3);
  lines[1].click();  // "C" was at 2, now at 1
  lines[2].click();  // "D" was at 3, now at 2
  lines[0].click();  // "B" left the menu: nothing happens
  EXPECT_EQ(clicked, (std::vector<int16_t>{1, 2}));
}

struct PopupCase {
  const char* name;
  std::optional<std::size_t> line;  // nullopt: dismissed
  std::vector<std::string> clicked;
  friend void PrintTo(const PopupCase& c, std::ostream* os) { *os << c.name; }
};

class PopupChoice : public ::testing::TestWithParam<PopupCase> {};

TEST_P(PopupChoice, RunsTheChosenLinesClickAloneAndReturnsOnceTheMenuCloses) {
  // The pop-up menus' owner lives as long as the test program: its end would end the program's
  // message loops.
  static HostWindow* owner = new HostWindow(HostWindowEvents{}, 0x7FFFFFFF);
  (void)owner;
  std::vector<std::string> clicked;
  MenuItemArray items(MenuItemProps{u"No items", {}, false, false, true, nullptr, nullptr},
                      [&](int16_t k) { clicked.push_back("item " + std::to_string(k)); });
  MenuItem separator(u"-");
  MenuItem exit(u"E&xit", [&] { clicked.push_back("exit"); });
  Menu menu(u"Left");
  menu.Add(items);
  menu.Add(separator);
  menu.Add(exit);
  items.SetVisible(0, false);
  for (int16_t k : {1, 2}) {
    items.Load(k);
    items.SetCaption(k, u"entry " + Text(1, static_cast<char16_t>(u'0' + k)));
  }

  harness::UserChoosesInNextPopup(menu, GetParam().line);
  PopupMenu(menu);
  EXPECT_EQ(clicked, GetParam().clicked);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, PopupChoice,
    ::testing::Values(PopupCase{"First", 0, {"item 1"}}, PopupCase{"Second", 1, {"item 2"}},
                      PopupCase{"PastTheSeparator", 3, {"exit"}},
                      PopupCase{"Dismissed", std::nullopt, {}}),
    [](const ::testing::TestParamInfo<PopupCase>& info) { return info.param.name; });

// An array whose elements each have an own menu of two lines and a Delete key; what they do is
// written down with the element's index at that moment.
struct EntryMenuCase {
  const char* name;
  harness::OwnMenuBy by;  // unused for the Delete key
  bool deleteKey;
  std::size_t line;                      // the visible line the user asks about
  std::optional<std::size_t> ownLine;    // chosen in its own menu; nullopt: Escape
  std::vector<std::string> done;
  int shows;                             // times the menu was shown
  friend void PrintTo(const EntryMenuCase& c, std::ostream* os) { *os << c.name; }
};

class EntryMenu : public ::testing::TestWithParam<EntryMenuCase> {};

TEST_P(EntryMenu, RunsWhatWasAskedOnceTheMenuClosesAndShowsItAgain) {
  static HostWindow* owner = new HostWindow(HostWindowEvents{}, 0x7FFFFFFF);
  (void)owner;
  const EntryMenuCase& c = GetParam();
  std::vector<std::string> done;
  MenuItemArray items(MenuItemProps{u"No items", {}, false, false, true, nullptr, nullptr},
                      [&](int16_t k) { done.push_back("click " + std::to_string(k)); });
  MenuItem separator(u"-");
  MenuItem exit(u"E&xit", [&] { done.push_back("exit"); });
  Menu menu(u"Left");
  menu.Add(items);
  menu.Add(separator);
  menu.Add(exit);
  items.SetVisible(0, false);
  for (int16_t k : {1, 2, 3}) {
    items.Load(k);
    items.SetCaption(k, u"entry " + Text(1, static_cast<char16_t>(u'0' + k)));
    items.SetTag(k, SharedText(Text(1, static_cast<char16_t>(u'A' + k))));
  }
  items.SetOwnMenu([&](int16_t) {
    return std::vector<OwnMenuLine>{
        {u"&Pin", [&done](int16_t now) { done.push_back("pin " + std::to_string(now)); }},
        {u"&Delete", [&done](int16_t now) { done.push_back("delete " + std::to_string(now)); }}};
  });
  items.SetDeleteKey([&](int16_t k) { done.push_back("delete key " + std::to_string(k)); });
  int shows = 0;
  menu.SetLineShaper([&](std::vector<MenuLine>&) { ++shows; });

  if (c.deleteKey) {
    harness::UserPressesDeleteInNextPopup(menu, c.line);
  } else {
    harness::UserUsesOwnMenuInNextPopup(menu, c.line, c.by, c.ownLine);
  }
  shows = 0;
  PopupMenu(menu);
  EXPECT_EQ(done, c.done);
  EXPECT_EQ(shows, c.shows);
}

INSTANTIATE_TEST_SUITE_P(
    Requests, EntryMenu,
    ::testing::Values(
        EntryMenuCase{"AppsKeyThenFirstLine", harness::OwnMenuBy::kAppsKey, false, 1, 0,
                      {"pin 2"}, 2},
        EntryMenuCase{"ShiftF10ThenSecondLine", harness::OwnMenuBy::kShiftF10, false, 2, 1,
                      {"delete 3"}, 2},
        EntryMenuCase{"RightClickThenFirstLine", harness::OwnMenuBy::kRightClick, false, 0, 0,
                      {"pin 1"}, 2},
        EntryMenuCase{"OwnMenuDismissedWithEscape", harness::OwnMenuBy::kAppsKey, false, 0,
                      std::nullopt, {}, 2},
        // A line of a single item has no own menu: the menu stays as it is until dismissed.
        EntryMenuCase{"NoOwnMenuPastTheArray", harness::OwnMenuBy::kAppsKey, false, 4, 0, {}, 1},
        EntryMenuCase{"DeleteKey", harness::OwnMenuBy::kAppsKey, true, 1, std::nullopt,
                      {"delete key 2"}, 2}),
    [](const ::testing::TestParamInfo<EntryMenuCase>& info) { return info.param.name; });

// The history's entries live in an item array: an element captioned "-" is a line to choose,
// while a single item captioned "-" stays a separator line.
TEST(MenuContract, AnArrayElementCaptionedWithAHyphenIsALineToChoose) {
  static HostWindow* owner = new HostWindow(HostWindowEvents{}, 0x7FFFFFFF);
  (void)owner;
  std::vector<int16_t> clicked;
  MenuItemArray items(MenuItemProps{u"No items", {}, false, false, true, nullptr, nullptr},
                      [&](int16_t k) { clicked.push_back(k); });
  MenuItem separator(u"-");
  MenuItem exit(u"E&xit");
  Menu menu(u"Left");
  menu.Add(items);
  menu.Add(separator);
  menu.Add(exit);
  items.SetVisible(0, false);
  for (int16_t k : {1, 2}) {
    items.Load(k);
    items.SetCaption(k, k == 1 ? u"-" : u"entry");
  }
  std::vector<MenuLine> lines = menu.VisibleLines();
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_FALSE(lines[0].IsSeparator());
  EXPECT_TRUE(lines[2].IsSeparator());

  harness::UserChoosesInNextPopup(menu, 0);
  PopupMenu(menu);
  EXPECT_EQ(clicked, std::vector<int16_t>{1});
}

// A line marked highlighted is the one the menu opens at: Enter alone chooses it, wherever it
// stands, separators after it included.
TEST(MenuContract, EnterAloneChoosesTheLineTheMenuOpensHighlighted) {
  static HostWindow* owner = new HostWindow(HostWindowEvents{}, 0x7FFFFFFF);
  (void)owner;
  for (int16_t highlighted : {1, 3, 5}) {
    SCOPED_TRACE(highlighted);
    std::vector<int16_t> clicked;
    MenuItemArray items(MenuItemProps{u"No items", {}, false, false, true, nullptr, nullptr},
                        [&](int16_t k) { clicked.push_back(k); });
    MenuItem separator(u"-");
    MenuItem exit(u"E&xit");
    Menu menu(u"Left");
    menu.Add(items);
    menu.Add(separator);
    menu.Add(exit);
    items.SetVisible(0, false);
    for (int16_t k = 1; k <= 5; ++k) {
      items.Load(k);
      items.SetCaption(k, u"entry " + Text(1, static_cast<char16_t>(u'0' + k)));
    }
    menu.SetLineShaper([highlighted](std::vector<MenuLine>& lines) {
      lines[static_cast<std::size_t>(highlighted - 1)].highlighted = true;
    });
    harness::UserPressesEnterInNextPopup();
    PopupMenu(menu);
    EXPECT_EQ(clicked, std::vector<int16_t>{highlighted});
  }
}

}  // namespace
}  // namespace quorvel
