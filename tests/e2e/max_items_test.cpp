// The stored maximum, written with Wine's reg tool before the program starts, as a hand-edited
// settings store would be.
#include <string>
#include <vector>

#include "fixture.h"

namespace quorvel::e2e {
namespace {

using MaxItems = EndToEnd;

TEST_F(MaxItems, StoredMaximumIsReachedThenTheOldestDrops) {
  StoreSetting(L"Max Items", L"3");
  Quorvel& quorvel = Start();
  for (const Text& text : Numbered(1, 3)) Copy(text);
  Menu menu = quorvel.LeftClickIcon();
  EXPECT_EQ(menu.Shown(), HistoryLines(Numbered(1, 3)));
  quorvel.Dismiss();

  Copy(u"text 04");
  Copy(u"text 05");
  menu = quorvel.LeftClickIcon();
  EXPECT_EQ(menu.Shown(), HistoryLines(Numbered(3, 5)));
  quorvel.Dismiss();
}

class BrokenMaxItems : public EndToEnd, public ::testing::WithParamInterface<const wchar_t*> {};

// Too large for the program's 16-bit count, not a number, and outside 1 to 100: the program
// starts as if nothing were stored.
TEST_P(BrokenMaxItems, StartsWithTwentyFive) {
  StoreSetting(L"Max Items", GetParam());
  Quorvel& quorvel = Start();
  for (const Text& text : Numbered(1, 26)) Copy(text);
  Menu menu = quorvel.LeftClickIcon();
  EXPECT_EQ(menu.Shown(), HistoryLines(Numbered(2, 26)));
  quorvel.Dismiss();
}

INSTANTIATE_TEST_SUITE_P(StoredTexts, BrokenMaxItems,
                         ::testing::Values(L"40000", L"abc", L"0", L"101"),
                         [](const ::testing::TestParamInfo<const wchar_t*>& info) {
                           return TestNameOf(Utf8(std::wstring(info.param)));
                         });

}  // namespace
}  // namespace quorvel::e2e
