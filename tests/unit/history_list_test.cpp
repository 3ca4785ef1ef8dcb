/*
 * Tests how history entries are shown and kept: the caption and tip each text gets, the list's
 * order and maximum, and restoring an entry to the clipboard from the menu. Texts come in through
 * the fake clipboard and ticks, mostly by way of the fixture's Copy and this file's Copied.
 * Results are read back from the menu item array, where element 0 is the placeholder and
 * 1..ItemCount run oldest to newest. Restores are driven through mnuItemL_Click, PopupMenu with a
 * scripted onPopup answer, or RestoreEntry directly. Faults are set on the fake clipboard state
 * before each action.
 */
#include <gmock/gmock.h>

#include <functional>

#include "history/image_settings.h"
#include "images/dib.h"
#include "platform/clipboard.h"
#include "platform/fake/png_decode_fake.h"
#include "unit/program_fixture.h"

namespace quorvel::testing {
namespace {

using ::testing::ElementsAre;
using Bytes = std::vector<uint8_t>;

// The caption is what the menu line shows; the tip is what the tray shows.
struct TextRuleCase {
  const char* name;
  friend void PrintTo(const TextRuleCase& c, std::ostream* os) { *os << c.name; }
  Text text;
  Text caption;
  Text tip;
};

class TextRules : public ::testing::TestWithParam<TextRuleCase> {};

// Both turn each run of controls below 32 into one space and trim spaces. The caption then doubles
// each ampersand, and both cut to 50 units, or 49 when the 50th would be a pair's first half.
TEST_P(TextRules, CaptionAndTip) {
  EXPECT_EQ(CaptionOf(GetParam().text), GetParam().caption);
  EXPECT_EQ(TipOf(GetParam().text), GetParam().tip);
}

// 49 units, so "&rest" doubled puts "&&" at units 49 and 50 and the cut at 50 keeps one "&".
const Text k49 = u"b" + Text(48, u'x');
// CollapseBeforeCut: "a", 60 newlines and 60 b's become "a " plus 60 b's, 62 units, cut to "a "
// plus 48 b's. DoublingMovesPairAcrossTheCut: the caption "&&", 47 x and a pair is 51 units, with
// unit 49 a pair's first half, so it is cut to 49. The tip's 50 units need no cut.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextRules,
    ::testing::Values(
        TextRuleCase{"Plain", u"hello", u"hello", u"hello"},
        // Each run of control characters counts as one space, before the trim.
        TextRuleCase{"LineBreakIsOneSpace", u"line1\r\nline2", u"line1 line2", u"line1 line2"},
        TextRuleCase{"ControlRunsTrimmed", u"\r\n \tab\x01\x1f c\r\n  ", u"ab  c", u"ab  c"},
        TextRuleCase{"TabAmongSpacesStaysASpaceEach", u"a \t b", u"a   b", u"a   b"},
        TextRuleCase{"DeleteIsNoControl", u"a\x7f", u"a\x7f", u"a\x7f"},
        TextRuleCase{"TabbedHyphenIsAHyphen", u" \t-\t ", u"-", u"-"},
        TextRuleCase{"ControlsOnly", u"\t\r\n", u"", u""},
        // Runs collapse before the cut: 60 controls between two words take one place.
        TextRuleCase{"CollapseBeforeCut", u"a" + Text(60, u'\n') + Text(60, u'b'),
                     u"a " + Text(48, u'b'), u"a " + Text(48, u'b')},
        // A pair of 16-bit units is never cut in half.
        TextRuleCase{"PairEndsAtTheCut", Text(48, u'x') + u"👋!", Text(48, u'x') + u"👋",
                     Text(48, u'x') + u"👋"},
        TextRuleCase{"PairAcrossTheCut", Text(49, u'x') + u"👋", Text(49, u'x'), Text(49, u'x')},
        TextRuleCase{"PairAfterTheCut", Text(50, u'x') + u"👋", Text(50, u'x'), Text(50, u'x')},
        // The doubling moves the pair across the cut in the caption only.
        TextRuleCase{"DoublingMovesPairAcrossTheCut", u"&" + Text(47, u'x') + u"👋",
                     u"&&" + Text(47, u'x'), u"&" + Text(47, u'x') + u"👋"},
        TextRuleCase{"AmpersandDoubledInCaptionOnly", u"A & B", u"A && B", u"A & B"},
        TextRuleCase{"TwoAmpersandsBecomeFour", u"&&", u"&&&&", u"&&"},
        TextRuleCase{"SpacesOnly", u"     ", u"", u""},
        TextRuleCase{"HyphenWithSpacesIsAHyphen", u" - ", u"-", u"-"},
        TextRuleCase{"CutAtFifty", Text(60, u'y'), Text(50, u'y'), Text(50, u'y')},
        // The cut comes after the doubling, so the caption may end in a lone "&".
        TextRuleCase{"CutAfterDoubling", k49 + u"&rest", k49 + u"&", k49 + u"&"},
        TextRuleCase{"TrimBeforeCut", Text(10, u' ') + Text(50, u'z') + u"!", Text(50, u'z'),
                     Text(50, u'z')}),
    [](const ::testing::TestParamInfo<TextRuleCase>& info) { return info.param.name; });

// The doubling step alone, with no trim or cut.
TEST(EscapeAmpersands, DoublesEveryAmpersandAndNothingElse) {
  EXPECT_EQ(EscapeAmpersands(u""), u"");
  EXPECT_EQ(EscapeAmpersands(u"&"), u"&&");
  EXPECT_EQ(EscapeAmpersands(u"&&"), u"&&&&");
  EXPECT_EQ(EscapeAmpersands(u"a&b & c&"), u"a&&b && c&&");
  EXPECT_EQ(EscapeAmpersands(u"no amp"), u"no amp");
}

class HistoryList : public ProgramTest {};

// The caption trims and doubles while the tag keeps the full text, and "One" differs from "one"
// only in case yet is recorded apart.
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

// A repeated text is moved, not duplicated, so the count stays at 4.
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

// Five records with room for three keep the newest three; a move frees its own slot, so nothing
// else goes.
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

// Called directly, so not even the tray is touched.
TEST_F(HistoryList, HyphenIsNeverRecordedAndChangesNothing) {
  Copy(u"a");
  auto callsBefore = fake::state().trayCalls.size();
  AddToHistory(u"-");
  EXPECT_THAT(Entries(), ElementsAre(Shown{u"a", u"a", true}));
  EXPECT_EQ(fake::state().trayCalls.size(), callsBefore);
}

// i % 130 repeats texts 0..119 from i = 130 on, so moves and drops mix; the last, i = 249, is
// "text 119".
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

// The oldest entries stay: a, b, c, d lowered to 2 leave a, b.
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

// The checked newest was dropped, so no check remains; the clipboard still holds "d", so the tick
// records it, and with the list full at 2, "a" goes.
TEST_F(HistoryList, ALoweredMaximumLeavesNoCheckAndTheNextTickRecordsTheClipboardAgain) {
  for (const char16_t* t : {u"a", u"b", u"c", u"d"}) Copy(t);
  ApplyMaxItems(2);
  EXPECT_THAT(Entries(), ElementsAre(Shown{u"a", u"a", false}, Shown{u"b", u"b", false}));
  fake::TickTimer();  // the clipboard still holds "d"
  EXPECT_THAT(Texts(), ElementsAre(u"b", u"d"));
  ExpectInvariants();
}

// Element 1 is the oldest entry; its tag, the untrimmed text, goes back to the clipboard.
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

// Another program copies and a tick runs.
void Copied(TextView text) {
  fake::CopyText(text);
  fake::TickTimer();
}

// The user chooses the first line, "a", of a menu showing a, b, c; ticks go on while it is open.
struct WhileOpenCase {
  const char* name;
  friend void PrintTo(const WhileOpenCase& c, std::ostream* os) { *os << c.name; }
  // Runs inside the menu's pop-up call, before the choice returns, while ticks go on.
  std::function<void()> meanwhile;
  Text restored;  // the clipboard's text afterwards
};

class ChoosingWhileTicksGoOn : public ProgramTest,
                               public ::testing::WithParamInterface<WhileOpenCase> {};

TEST_P(ChoosingWhileTicksGoOn, RestoresTheEntryTheUserSaw) {
  for (const char16_t* t : {u"a", u"b", u"c"}) Copy(t);
  fake::state().onPopup = [](const std::vector<MenuLine>& lines) {
    // Four elements are loaded, but the hidden placeholder makes no line.
    EXPECT_EQ(lines.size(), 3u) << "the hidden placeholder is not shown";
    GetParam().meanwhile();
    return std::size_t{0};
  };
  PopupMenu(frmMain().mnuBarL);
  EXPECT_EQ(fake::state().clipboard.text, std::optional<Text>(GetParam().restored));
  ExpectInvariants();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ChoosingWhileTicksGoOn,
    ::testing::Values(
        WhileOpenCase{"NothingHappens", [] {}, u"a"},
        WhileOpenCase{"OthersMoveAndArrive", [] { Copied(u"b"); Copied(u"x"); }, u"a"},
        WhileOpenCase{"ReCopiedToTheNewestPlace", [] { Copied(u"a"); Copied(u"x"); }, u"a"},
        WhileOpenCase{"DroppedAsTheOldest",
                      [] {
                        // Three entries fit a maximum of 3, so only the next record drops the
                        // oldest, "a".
                        ApplyMaxItems(3);
                        Copied(u"x");
                      },
                      u"x"}),
    [](const ::testing::TestParamInfo<WhileOpenCase>& info) { return info.param.name; });

// A restore is one open of the clipboard, and every call in it can be refused. It reports the
// entry as put back only when the clipboard holds it whole; otherwise the user hears a beep and
// the clipboard holds what it held before, the marker that kept it out of the history included.
struct RestoreCase {
  const char* name;
  friend void PrintTo(const RestoreCase& c, std::ostream* os) { *os << c.name; }
  bool image;  // the entry chosen: an image with its PNG bytes, or a text
  // The step the fake clipboard refuses; nullopt lets every step through.
  std::optional<fake::ClipboardStep> refused;
  int refusedSet = 0;  // for kSet: the n-th format, counted from 0
};

class RestoreOutcome : public ProgramTest, public ::testing::WithParamInterface<RestoreCase> {};

// Element 1 is an image recorded from PNG bytes and element 2 is "a"; "secret", marked, sits on
// the clipboard unrecorded. On success the clipboard holds only the entry's formats. On failure
// there is one beep, and "secret" stays with its marker. Either way every block is handed over or
// freed and the clipboard is closed.
TEST_P(RestoreOutcome, IsTheEntryWholeOrTheClipboardAsBefore) {
  const RestoreCase& c = GetParam();
  // A PNG's start that declares 1 × 1, which the poll reads before it decodes.
  const Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R',
                     0,    0,   0,   1,   0,    0,    0,    1,    9};
  const std::vector<uint8_t> bgra = {1, 2, 3, 255};
  fake::ForgetPngs();
  // Tells the fake decoder what these bytes decode to, so the tick can keep the image.
  fake::ScriptPng(png, DecodedPng{1, 1, bgra});
  // The DIB the image entry should come back as, built from the same pixel with a 4-byte row.
  const Bytes dib = *Dib32FromTopDownBgra(1, 1, bgra.data(), 4);
  RememberImages = true;
  fake::CopyImage(std::nullopt, png);  // kept as a DIB and its PNG bytes
  fake::TickTimer();
  Copy(u"a");
  fake::CopyText(u"secret");
  fake::MarkClipboard("ExcludeClipboardContentFromMonitorProcessing");
  fake::TickTimer();
  fake::ClipboardState& clip = fake::state().clipboard;
  clip.refuses = c.refused;
  clip.refusedSet = c.refusedSet;

  // The image was recorded first, so it is element 1, and the text is element 2.
  const bool put = RestoreEntry(HistoryItems(), c.image ? 1 : 2);
  const bool expectPut = !c.refused.has_value();
  EXPECT_EQ(put, expectPut);
  EXPECT_EQ(fake::state().beeps, expectPut ? 0 : 1);
  if (expectPut) {
    EXPECT_EQ(clip.text, c.image ? std::nullopt : std::optional<Text>(u"a"));
    EXPECT_EQ(clip.dib, c.image ? std::optional<Bytes>(dib) : std::nullopt);
    EXPECT_EQ(clip.png, c.image ? std::optional<Bytes>(png) : std::nullopt);
    // No marker format survives a successful restore.
    EXPECT_TRUE(clip.formats.empty());
  } else {
    EXPECT_EQ(clip.text, std::optional<Text>(u"secret"));
    EXPECT_FALSE(clip.dib.has_value());
    EXPECT_EQ(clip.formats.count("ExcludeClipboardContentFromMonitorProcessing"), 1u);
  }
  EXPECT_TRUE(clip.blocks.empty()) << "every block handed to the clipboard or freed";
  EXPECT_FALSE(clip.open) << "closed again";
  clip.refuses.reset();
  // With refusals lifted, a tick must still not record "secret".
  fake::TickTimer();
  EXPECT_EQ(ItemCount, 2) << "the secret stays out of the history";
  EXPECT_TRUE(fake::state().unhandledErrors.empty());
}

using Step = fake::ClipboardStep;
// ImagePngRefusedAfterTheDib refuses the second format after the DIB is set; the clipboard must
// still hold "secret" as before.
INSTANTIATE_TEST_SUITE_P(
    Steps, RestoreOutcome,
    ::testing::Values(RestoreCase{"TextPut", false, std::nullopt},
                      RestoreCase{"TextAllocRefused", false, Step::kAlloc},
                      RestoreCase{"TextLockRefused", false, Step::kLock},
                      RestoreCase{"TextOpenRefused", false, Step::kOpen},
                      RestoreCase{"TextEmptyRefused", false, Step::kEmpty},
                      RestoreCase{"TextSetRefused", false, Step::kSet, 0},
                      RestoreCase{"ImagePut", true, std::nullopt},
                      RestoreCase{"ImageAllocRefused", true, Step::kAlloc},
                      RestoreCase{"ImageOpenRefused", true, Step::kOpen},
                      RestoreCase{"ImageDibRefused", true, Step::kSet, 0},
                      RestoreCase{"ImagePngRefusedAfterTheDib", true, Step::kSet, 1}),
    [](const ::testing::TestParamInfo<RestoreCase>& info) { return info.param.name; });

// No memory for the copy: one beep, "b" stays on the clipboard, and the next tick leaves the
// history as it was.
TEST_F(ProgramTest, ARestoreThatCannotHaveMemoryForItsCopyLeavesTheClipboardAlone) {
  Copy(u"a");
  Copy(u"b");
  fake::state().clipboard.outOfMemory = true;
  mnuItemL_Click(1);
  EXPECT_EQ(fake::state().beeps, 1);
  EXPECT_EQ(fake::state().clipboard.text, std::optional<Text>(u"b"));
  fake::state().clipboard.outOfMemory = false;
  fake::TickTimer();
  EXPECT_THAT(Texts(), ElementsAre(u"a", u"b"));
}

}  // namespace
}  // namespace quorvel::testing
