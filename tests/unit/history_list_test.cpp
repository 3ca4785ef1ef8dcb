#include <gmock/gmock.h>

#include "platform/clipboard.h"
#include "unit/program_fixture.h"

namespace quorvel::testing {
namespace {

using ::testing::ElementsAre;

struct TextRuleCase {
  const char* name;
  friend void PrintTo(const TextRuleCase& c, std::ostream* os) { *os << c.name; }
  Text text;
  Text caption;
  Text tip;
};

class TextRules : public ::testing::TestWithParam<TextRuleCase> {};

TEST_P(TextRules, CaptionAndTip) {
  EXPECT_EQ(CaptionOf(GetParam().text), GetParam().caption);
  EXPECT_EQ(TipOf(GetParam().text), GetParam().tip);
}

const Text k49 = u"b" + Text(48, u'x');
INSTANTIATE_TEST_SUITE_P(
    Cases, TextRules,
    ::testing::Values(
        TextRuleCase{"Plain", u"hello", u"hello", u"hello"},
        TextRuleCase{"SpacesTrimmedOnlySpaces", u"  \tab c\r\n  ", u"\tab c\r\n", u"\tab c\r\n"},
        TextRuleCase{"AmpersandDoubledInCaptionOnly", u"A & B", u"A && B", u"A & B"},
        TextRuleCase{"TwoAmpersandsBecomeFour", u"&&", u"&&&&", u"&&"},
        TextRuleCase{"SpacesOnly", u"     ", u"", u""},
        TextRuleCase{"HyphenWithSpacesIsASeparatorCaption", u" - ", u"-", u"-"},
        TextRuleCase{"CutAtFifty", Text(60, u'y'), Text(50, u'y'), Text(50, u'y')},
        // The cut comes after the doubling, so the caption may end in a lone "&".
        TextRuleCase{"CutAfterDoubling", k49 + u"&rest", k49 + u"&", k49 + u"&"},
        TextRuleCase{"TrimBeforeCut", Text(10, u' ') + Text(50, u'z') + u"!", Text(50, u'z'),
                     Text(50, u'z')}),
    [](const ::testing::TestParamInfo<TextRuleCase>& info) { return info.param.name; });

TEST(EscapeAmpersands, DoublesEveryAmpersandAndNothingElse) {
  EXPECT_EQ(EscapeAmpersands(u""), u"");
  EXPECT_EQ(EscapeAmpersands(u"&"), u"&&");
  EXPECT_EQ(EscapeAmpersands(u"&&"), u"&&&&");
  EXPECT_EQ(EscapeAmpersands(u"a&b & c&"), u"a&&b && c&&");
  EXPECT_EQ(EscapeAmpersands(u"no amp"), u"no amp");
}

class HistoryList : public ProgramTest {};

TEST_F(HistoryList, RecordsNewTextsOldestFirstWithTheNewestChecked) {
  EXPECT_TRUE(frmMain().mnuItemL.Visible(0));
  Copy(u"one");
  EXPECT_FALSE(frmMain().mnuItemL.Visible(0)) << "the first record hides the placeholder";
  EXPECT_FALSE(frmMain().mnuItemL.Checked(0));
  Copy(u"  two & more  ");
  Copy(u"One");
  EXPECT_THAT(Entries(), ElementsAre(Shown{u"one", u"one", false},
                                     Shown{u"two && more", u"  two & more  ", false},
                                     Shown{u"One", u"One", true}));
  EXPECT_EQ(Tip(), "One");
  ExpectInvariants();
}

TEST_F(HistoryList, AnEqualOlderEntryMovesToTheNewestPlace) {
  for (const char16_t* t : {u"a", u"b", u"c", u"d"}) Copy(t);
  Copy(u"b");
  EXPECT_THAT(Texts(), ElementsAre(u"a", u"c", u"d", u"b"));
  EXPECT_EQ(ItemCount, 4);
  EXPECT_THAT(Entries().back(), (Shown{u"b", u"b", true}));
  EXPECT_EQ(Tip(), "b");
  Copy(u"a");  // the oldest
  EXPECT_THAT(Texts(), ElementsAre(u"c", u"d", u"b", u"a"));
  ExpectInvariants();
}

TEST_F(HistoryList, AFullListDropsTheOldest) {
  MaxItems = 3;
  for (const char16_t* t : {u"a", u"b", u"c", u"d", u"e"}) Copy(t);
  EXPECT_THAT(Texts(), ElementsAre(u"c", u"d", u"e"));
  EXPECT_EQ(ItemCount, 3);
  Copy(u"c");  // a move in a full list drops nothing
  EXPECT_THAT(Texts(), ElementsAre(u"d", u"e", u"c"));
  ExpectInvariants();
}

TEST_F(HistoryList, WithRoomForOneEachTextReplacesTheLast) {
  MaxItems = 1;
  Copy(u"a");
  Copy(u"b");
  EXPECT_THAT(Entries(), ElementsAre(Shown{u"b", u"b", true}));
  ExpectInvariants();
}

TEST_F(HistoryList, HyphenIsNeverRecordedAndChangesNothing) {
  Copy(u"a");
  auto callsBefore = fake::state().trayCalls.size();
  AddToHistory(u"-");
  EXPECT_THAT(Entries(), ElementsAre(Shown{u"a", u"a", true}));
  EXPECT_EQ(fake::state().trayCalls.size(), callsBefore);
}

TEST_F(HistoryList, HundredsOfTextsKeepEveryRule) {
  MaxItems = 100;
  for (int i = 0; i < 250; ++i) Copy(u"text " + FromUtf8(std::to_string(i % 130)));
  EXPECT_EQ(ItemCount, 100);
  EXPECT_EQ(Texts().back(), u"text 119");
  ExpectInvariants();
}

struct MaxCase {
  const char* name;
  friend void PrintTo(const MaxCase& c, std::ostream* os) { *os << c.name; }
  int16_t newMax;
  std::vector<Text> left;
};

class ApplyMax : public HistoryList, public ::testing::WithParamInterface<MaxCase> {};

TEST_P(ApplyMax, KeepsTheOldestEntriesAndSetsTheMaximum) {
  for (const char16_t* t : {u"a", u"b", u"c", u"d"}) Copy(t);
  ApplyMaxItems(GetParam().newMax);
  EXPECT_EQ(MaxItems, GetParam().newMax);
  EXPECT_EQ(Texts(), GetParam().left);
  EXPECT_EQ(Tip(), "d") << "the tip keeps the dropped newest text until the next record";
  ExpectInvariants();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ApplyMax,
    ::testing::Values(MaxCase{"Lower", 2, {u"a", u"b"}}, MaxCase{"ToOne", 1, {u"a"}},
                      MaxCase{"ToCount", 4, {u"a", u"b", u"c", u"d"}},
                      MaxCase{"Higher", 100, {u"a", u"b", u"c", u"d"}}),
    [](const ::testing::TestParamInfo<MaxCase>& info) { return info.param.name; });

TEST_F(HistoryList, ALoweredMaximumLeavesNoCheckAndTheNextTickRecordsTheClipboardAgain) {
  for (const char16_t* t : {u"a", u"b", u"c", u"d"}) Copy(t);
  ApplyMaxItems(2);
  EXPECT_THAT(Entries(), ElementsAre(Shown{u"a", u"a", false}, Shown{u"b", u"b", false}));
  fake::TickTimer();  // the clipboard still holds "d"
  EXPECT_THAT(Texts(), ElementsAre(u"b", u"d"));
  ExpectInvariants();
}

TEST_F(HistoryList, RestoringPutsTheFullTextBackAndTheNextTickMovesIt) {
  Copy(u"  spaced  ");
  Copy(u"other");
  PopupMenu(frmMain().mnuBarL);  // dismissed: nothing happens
  mnuItemL_Click(1);
  EXPECT_EQ(fake::state().clipboard.text, Text(u"  spaced  "));
  EXPECT_THAT(Texts(), ElementsAre(u"  spaced  ", u"other")) << "nothing moves before the tick";
  fake::TickTimer();
  EXPECT_THAT(Entries(), ElementsAre(Shown{u"other", u"other", false},
                                     Shown{u"spaced", u"  spaced  ", true}));
}

TEST_F(HistoryList, ChoosingAnEntryInThePopupRestoresIt) {
  for (const char16_t* t : {u"a", u"b", u"c"}) Copy(t);
  fake::state().onPopup = [](const std::vector<MenuLine>&) { return std::size_t{0}; };
  PopupMenu(frmMain().mnuBarL);
  ASSERT_EQ(fake::state().popups.size(), 1u);
  ASSERT_EQ(fake::state().popups[0].lines.size(), 3u) << "the hidden placeholder is not shown";
  EXPECT_EQ(fake::state().clipboard.text, Text(u"a"));
}

TEST_F(HistoryList, ABusyClipboardOnRestoreBeepsAndKeepsTheHistory) {
  Copy(u"a");
  Copy(u"b");
  fake::state().clipboard.busy = true;
  mnuItemL_Click(1);
  EXPECT_EQ(fake::state().beeps, 1);
  EXPECT_EQ(fake::state().clipboard.text, Text(u"b"));
  fake::state().clipboard.busy = false;
  fake::TickTimer();
  EXPECT_THAT(Entries(), ElementsAre(Shown{u"a", u"a", false}, Shown{u"b", u"b", true}));
}

}  // namespace
}  // namespace quorvel::testing
