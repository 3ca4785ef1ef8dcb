// Pinning and deleting entries in the real history menu, as a person does it: the keyboard, the
// mouse and the Delete key, with the menu shown again after each.
#include <cstdlib>
#include <string>
#include <vector>

#include "fixture.h"

namespace quorvel::e2e {
namespace {

using Pins = EndToEnd;
using Lines = std::vector<std::string>;

TEST_F(Pins, PinByKeyboardAndByMouseAndDeleteWithTheDeleteKey) {
  Quorvel& quorvel = Start();
  for (const char16_t* text : {u"alpha", u"beta", u"gamma", u"delta"}) Copy(text);
  Menu menu = quorvel.LeftClickIcon();
  ASSERT_EQ(menu.Shown(), HistoryLines({u"alpha", u"beta", u"gamma", u"delta"}));

  // Keys: "beta" highlighted, the Apps key opens its own menu beside it, P pins it.
  Menu own = quorvel.MenuAfter([] { PressKeys({VK_DOWN, VK_DOWN, VK_APPS}); }, "the Apps key");
  EXPECT_EQ(own.Shown(), (Lines{"[ ] &Pin", "[ ] &Delete"}));
  // Beside the line, as a submenu opens: right of it, at its height.
  const RECT beta = menu.lines[1].rect;
  EXPECT_GE(own.lines[0].rect.left, beta.right - 4);
  EXPECT_LE(std::abs(own.lines[0].rect.top - beta.top), 8);
  SaveMenuPicture(L"entry-own-menu");
  menu = quorvel.MenuAfter([] { PressKeys({'P'}); }, "Pin chosen by its access key");
  ASSERT_EQ(menu.Shown(), (Lines{"[ ] beta", "----", "[ ] alpha", "[ ] gamma", "[x] delta"}));

  // The mouse: a right click on "alpha", then a click on Pin in the menu that opens there.
  own = quorvel.MenuAfter([&] { RightClickAt(CentreOf(menu.lines[2].rect)); },
                          "a right click on an entry");
  ASSERT_EQ(own.Shown(), (Lines{"[ ] &Pin", "[ ] &Delete"}));
  menu = quorvel.MenuAfter([&] { ClickAt(CentreOf(own.lines[0].rect)); }, "a click on Pin");
  ASSERT_EQ(menu.Shown(), (Lines{"[ ] beta", "[ ] alpha", "----", "[ ] gamma", "[x] delta"}));
  SaveMenuPicture(L"history-menu-pins");

  // The Delete key on "gamma": Down passes over the separator.
  double pressed = 0;
  menu = quorvel.MenuAfter(
      [&] {
        PressKeys({VK_DOWN, VK_DOWN, VK_DOWN});
        pressed = Seconds();
        PressKeys({VK_DELETE});
      },
      "the Delete key");
  Figure("the Delete key in the history menu to the menu shown again without the entry: %.0f ms",
         (Seconds() - pressed) * 1000);
  EXPECT_EQ(menu.Shown(), (Lines{"[ ] beta", "[ ] alpha", "----", "[x] delta"}));
  quorvel.Dismiss();

  // None of it touched the clipboard, and the next ticks bring nothing back.
  EXPECT_EQ(OtherProgramReads(), u"delta");
  quorvel.Ticks(3);
  menu = quorvel.LeftClickIcon();
  EXPECT_EQ(menu.Shown(), (Lines{"[ ] beta", "[ ] alpha", "----", "[x] delta"}));

  // A pin restores like any entry, and the poll records it in the history as well.
  quorvel.Choose(menu, 1);
  EXPECT_EQ(OtherProgramReads(), u"alpha");
  menu = quorvel.LeftClickIcon();
  EXPECT_EQ(menu.Shown(), (Lines{"[ ] beta", "[ ] alpha", "----", "[ ] delta", "[x] alpha"}));
  quorvel.Dismiss();
}

TEST_F(Pins, ShiftF10UnpinsAndADeletedNewestEntryStaysGone) {
  Quorvel& quorvel = Start();
  for (const char16_t* text : {u"one", u"two", u"three"}) Copy(text);
  quorvel.LeftClickIcon();
  Menu own = quorvel.MenuAfter(
      [] {
        PressKeys({VK_DOWN});
        PressCombination({VK_SHIFT}, VK_F10);
      },
      "Shift+F10");
  EXPECT_EQ(own.Shown(), (Lines{"[ ] &Pin", "[ ] &Delete"}));
  Menu menu = quorvel.MenuAfter([] { PressKeys({'P'}); }, "Pin");
  EXPECT_EQ(menu.Shown(), (Lines{"[ ] one", "----", "[ ] two", "[x] three"}));
  quorvel.Dismiss();

  // Unpinned, "one" is the newest entry again; the clipboard still holds "three".
  quorvel.LeftClickIcon();
  own = quorvel.MenuAfter(
      [] {
        PressKeys({VK_DOWN});
        PressCombination({VK_SHIFT}, VK_F10);
      },
      "Shift+F10 on a pin");
  EXPECT_EQ(own.Shown(), (Lines{"[ ] Un&pin", "[ ] &Delete"}));
  menu = quorvel.MenuAfter([] { PressKeys({'P'}); }, "Unpin, whose access key is P");
  EXPECT_EQ(menu.Shown(), (Lines{"[ ] two", "[ ] three", "[ ] one"}));
  quorvel.Dismiss();

  // The entry the clipboard holds, deleted: it is not recorded again.
  quorvel.Ticks(3);
  quorvel.LeftClickIcon();
  menu = quorvel.MenuAfter([] { PressKeys({VK_DOWN, VK_DOWN, VK_DELETE}); }, "the Delete key");
  EXPECT_EQ(menu.Shown(), (Lines{"[ ] two", "[ ] one"}));
  quorvel.Dismiss();
  quorvel.Ticks(3);
  EXPECT_EQ(OtherProgramReads(), u"three");
  menu = quorvel.LeftClickIcon();
  EXPECT_EQ(menu.Shown(), (Lines{"[ ] two", "[ ] one"}));
  quorvel.Dismiss();
}

}  // namespace
}  // namespace quorvel::e2e
