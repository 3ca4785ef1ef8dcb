/*
 * Tests the watcher's timer tick. A table of cases each records some texts, sets the newest check
 * mark, puts one kind of content on the fake clipboard, runs one tick, and compares the entries,
 * the placeholder's check, the tip and how often the clipboard was opened. The other fixtures
 * count the fake clipboard's looks and opens across many ticks. They check four rules: idle ticks
 * look at nothing; a failed read makes the next tick read again; text too large to copy costs one
 * read per content; and a history change makes the next tick look again.
 */
#include <gmock/gmock.h>

#include "history/clipboard_watcher.h"
#include "unit/program_fixture.h"

namespace quorvel::testing {
namespace {

using ::testing::ElementsAre;

// Busy, DataLost and TooLarge offer the case's text but raise a fault flag so its read fails,
// Marked offers it under a marker format, and Hyphen and Empty put their own text and ignore the
// case's.
enum class Clip { NoText, Text, Empty, Busy, DataLost, TooLarge, Hyphen, Marked };

struct TickCase {
  const char* name;
  friend void PrintTo(const TickCase& c, std::ostream* os) { *os << c.name; }
  std::vector<Text> before;  // entries recorded first, the last one newest
  bool newestChecked;        // the newest element's check mark before the tick
  Clip clip;
  Text text;
  // Expected entries after the tick, oldest first, each as caption, full text and check mark.
  std::vector<Shown> after;
  // Element 0 is the placeholder; with no entries it carries the check the newest entry would.
  bool placeholderChecked;
};

class WatcherTick : public ProgramTest, public ::testing::WithParamInterface<TickCase> {};

TEST_P(WatcherTick, Outcome) {
  const TickCase& c = GetParam();
  for (const Text& t : c.before) Copy(t);
  MenuItemArray& items = frmMain().mnuItemL;
  // ItemCount is the newest element's index because element 0 is the placeholder, so with no
  // entries this sets the placeholder's check instead.
  items.SetChecked(ItemCount, c.newestChecked);
  // Kept so that cases which record nothing can show the tip untouched.
  std::string tipBefore = Tip();

  switch (c.clip) {
    case Clip::NoText: fake::CopyNonText(); break;
    case Clip::Text: fake::CopyText(c.text); break;
    case Clip::Empty: fake::CopyText(u""); break;
    case Clip::Busy: fake::CopyText(c.text); fake::state().clipboard.busy = true; break;
    case Clip::DataLost: fake::CopyText(c.text); fake::state().clipboard.dataLost = true; break;
    case Clip::TooLarge: fake::CopyText(c.text); fake::state().clipboard.outOfMemory = true; break;
    case Clip::Hyphen: fake::CopyText(u"-"); break;
    case Clip::Marked:
      fake::CopyText(c.text);
      fake::MarkClipboard("Clipboard Viewer Ignore");
      break;
  }
  // Counted after the set-up so only the tick's own opens count; marked or non-text content must
  // be judged without opening the clipboard.
  int opensBefore = fake::state().clipboard.opens;
  fake::TickTimer();

  EXPECT_EQ(Entries(), c.after);
  EXPECT_EQ(items.Checked(0), c.placeholderChecked);
  // A Text case that records nothing, such as NewestAgainOnlyChecks, is left out because its tip
  // is not compared.
  if (c.after.size() == c.before.size() && c.clip != Clip::Text) {
    EXPECT_EQ(Tip(), tipBefore);
  }
  if (c.clip == Clip::Marked || c.clip == Clip::NoText) {
    EXPECT_EQ(fake::state().clipboard.opens, opensBefore) << "no text is read";
  }
  ExpectInvariants();
}

// OlderEntryMoves: with a, b recorded and "a" copied, "a" leaves its place and becomes the newest,
// checked, and "b" loses its check. CaseDiffers shows the comparison is case-sensitive. A failed
// read with entries leaves even the check as it was; with none it checks the placeholder, like
// empty text.
INSTANTIATE_TEST_SUITE_P(
    Table, WatcherTick,
    ::testing::Values(
        TickCase{"NoTextClearsTheCheck", {u"a"}, true, Clip::NoText, u"", {{u"a", u"a", false}}, false},
        TickCase{"NoTextUnchecksThePlaceholder", {}, true, Clip::NoText, u"", {}, false},
        TickCase{"NewTextIsRecorded", {u"a"}, true, Clip::Text, u"b",
                 {{u"a", u"a", false}, {u"b", u"b", true}}, false},
        TickCase{"OlderEntryMoves", {u"a", u"b"}, true, Clip::Text, u"a",
                 {{u"b", u"b", false}, {u"a", u"a", true}}, false},
        TickCase{"NewestAgainOnlyChecks", {u"a"}, false, Clip::Text, u"a", {{u"a", u"a", true}}, false},
        TickCase{"CaseDiffers", {u"a"}, true, Clip::Text, u"A",
                 {{u"a", u"a", false}, {u"A", u"A", true}}, false},
        TickCase{"EmptyTextWithEntriesChangesNothing", {u"a"}, false, Clip::Empty, u"",
                 {{u"a", u"a", false}}, false},
        TickCase{"EmptyTextChecksThePlaceholder", {}, false, Clip::Empty, u"", {}, true},
        TickCase{"BusyWithEntriesChangesNothing", {u"a"}, true, Clip::Busy, u"b",
                 {{u"a", u"a", true}}, false},
        TickCase{"BusyWithNoEntriesChecksThePlaceholder", {}, false, Clip::Busy, u"b", {}, true},
        TickCase{"DataLostWithEntriesChangesNothing", {u"a"}, true, Clip::DataLost, u"b",
                 {{u"a", u"a", true}}, false},
        TickCase{"TooLargeWithEntriesChangesNothing", {u"a"}, true, Clip::TooLarge, u"b",
                 {{u"a", u"a", true}}, false},
        TickCase{"TooLargeWithNoEntriesChecksThePlaceholder", {}, false, Clip::TooLarge, u"b", {},
                 true},
        TickCase{"HyphenKeepsTheCheckAsItWas", {u"a"}, false, Clip::Hyphen, u"", {{u"a", u"a", false}},
                 false},
        TickCase{"SensitiveTextIsNoText", {u"a"}, true, Clip::Marked, u"secret",
                 {{u"a", u"a", false}}, false}),
    [](const ::testing::TestParamInfo<TickCase>& info) { return info.param.name; });

class Watcher : public ProgramTest {};

// The first record both unchecks the placeholder that empty text had checked and hides it.
TEST_F(Watcher, FirstRecordClearsThePlaceholdersCheck) {
  fake::CopyText(u"");
  fake::TickTimer();
  EXPECT_TRUE(frmMain().mnuItemL.Checked(0));
  Copy(u"x");
  EXPECT_FALSE(frmMain().mnuItemL.Checked(0));
  EXPECT_FALSE(frmMain().mnuItemL.Visible(0));
}

// Fifty ticks over the same content add no entry and no tray call, so the tip changes once per
// record.
TEST_F(Watcher, ATextIsRecordedOnceAndTheTipChangesOnce) {
  Copy(u"a");
  auto calls = fake::state().trayCalls.size();
  fake::TickTimer(50);
  EXPECT_EQ(ItemCount, 1);
  EXPECT_EQ(fake::state().trayCalls.size(), calls);
}

}  // namespace
}  // namespace quorvel::testing

namespace quorvel::testing {
namespace {

class IdleTick : public ProgramTest {
 protected:
  // Counts every question a tick puts to the fake clipboard.
  static int Looks() { return fake::state().clipboard.looks; }
};

TEST_F(IdleTick, LooksAtNothingWhileNeitherClipboardNorHistoryChanges) {
  // A long text, so each look is costly; the tick after a record is the last to look.
  Copy(Text(100000, u'x'));
  fake::TickTimer();  // the tick after a record still looks once
  int looks = Looks();
  fake::TickTimer(100);
  EXPECT_EQ(Looks(), looks);
  // The content changes without new text: one full tick follows, two looks, then idle again, so
  // three ticks add exactly two.
  fake::ChangeClipboard();  // the same text copied again
  fake::TickTimer(3);
  EXPECT_EQ(Looks(), looks + 2) << "one full tick: has text, get text";
}

// Non-text content and a hyphen settle the same way after two ticks.
TEST_F(IdleTick, IdlesWithNoTextOrAHyphenToo) {
  fake::CopyNonText();
  fake::TickTimer(2);
  int looks = Looks();
  fake::TickTimer(10);
  EXPECT_EQ(Looks(), looks);
  fake::CopyText(u"-");
  fake::TickTimer(2);
  looks = Looks();
  fake::TickTimer(10);
  EXPECT_EQ(Looks(), looks);
}

// Text on offer that cannot be read at the moment: the next tick reads again, although the
// clipboard's content has not changed.
struct FailedReadCase {
  const char* name;
  friend void PrintTo(const FailedReadCase& c, std::ostream* os) { *os << c.name; }
  // The fault flag raised on the fake clipboard, busy or dataLost.
  bool fake::ClipboardState::*failure;
};

class FailedRead : public IdleTick, public ::testing::WithParamInterface<FailedReadCase> {};

// Three ticks with the fault raised record nothing; once it is cleared a single tick records "b",
// with no change to the clipboard in between.
TEST_P(FailedRead, MakesTheNextTickReadAgain) {
  fake::CopyText(u"b");
  fake::state().clipboard.*GetParam().failure = true;
  fake::TickTimer(3);
  EXPECT_EQ(ItemCount, 0);
  fake::state().clipboard.*GetParam().failure = false;
  fake::TickTimer();
  EXPECT_EQ(Texts(), std::vector<Text>{u"b"});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FailedRead,
    ::testing::Values(FailedReadCase{"Busy", &fake::ClipboardState::busy},
                      FailedReadCase{"DataLost", &fake::ClipboardState::dataLost}),
    [](const ::testing::TestParamInfo<FailedReadCase>& info) { return info.param.name; });

// Reading with no memory for a copy is tried once per content. A hundred ticks add one open, a
// history change adds none, and new content earns one more. Once memory is back, the next text is
// recorded and no error escapes.
TEST_F(IdleTick, ATextTooLargeToReadCostsOneReadPerContent) {
  Copy(u"a");
  fake::ClipboardState& c = fake::state().clipboard;
  c.outOfMemory = true;  // no memory for a copy of whatever text comes now
  fake::CopyText(Text(1000, u'h'));
  int opens = c.opens;
  fake::TickTimer(100);
  EXPECT_EQ(c.opens, opens + 1);
  ApplyMaxItems(10);  // a change of the history alone brings no new content
  fake::TickTimer(10);
  EXPECT_EQ(c.opens, opens + 1);
  EXPECT_THAT(Entries(), ElementsAre(Shown{u"a", u"a", true}));

  fake::CopyText(Text(2000, u'h'));  // new content: worth one more try
  fake::TickTimer(10);
  EXPECT_EQ(c.opens, opens + 2);
  c.outOfMemory = false;
  fake::CopyText(u"next");
  fake::TickTimer();
  EXPECT_EQ(Texts(), (std::vector<Text>{u"a", u"next"}));
  EXPECT_TRUE(fake::state().unhandledErrors.empty());
}

// After five ticks the watcher is idle; dropping "c", still on the clipboard, makes the next tick
// record it again as b, c, with "c" checked at element 2.
TEST_F(IdleTick, AHistoryChangeMakesTheNextTickLookAgain) {
  for (const char16_t* t : {u"a", u"b", u"c"}) Copy(t);
  fake::TickTimer(5);
  ApplyMaxItems(2);  // drops "c", which is still on the clipboard
  fake::TickTimer();
  EXPECT_EQ(Texts(), (std::vector<Text>{u"b", u"c"}));
  EXPECT_TRUE(frmMain().mnuItemL.Checked(2));
}

}  // namespace
}  // namespace quorvel::testing
