// Pinned entries and deleting one entry, against the history's rules: what each group holds, the
// check mark, the tip and the clipboard after each command of an entry's own menu.
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "history/history_entries.h"
#include "history/image_settings.h"
#include "history/menu_numbers.h"
#include "history/pins.h"
#include "images/dib.h"
#include "platform/clipboard.h"
#include "unit/program_fixture.h"

namespace quorvel::testing {
namespace {

using ::testing::ElementsAre;

// One thing the user does; an index counts from 1 within its group, oldest or first pinned first.
struct Step {
  enum Kind { kCopy, kTick, kPin, kUnpin, kDelete, kDeletePin, kChoosePin, kMax } kind;
  Text text;
  int16_t n = 0;
};
Step Copy(const char16_t* t) { return {Step::kCopy, t}; }
Step Tick() { return {Step::kTick, u""}; }
Step Pin(int16_t k) { return {Step::kPin, u"", k}; }
Step Unpin(int16_t k) { return {Step::kUnpin, u"", k}; }
Step Delete(int16_t k) { return {Step::kDelete, u"", k}; }
Step DeletePin(int16_t k) { return {Step::kDeletePin, u"", k}; }
Step ChoosePin(int16_t k) { return {Step::kChoosePin, u"", k}; }
Step Max(int16_t n) { return {Step::kMax, u"", n}; }

struct PinCase {
  const char* name;
  int16_t maxItems;
  std::vector<Step> steps;
  std::vector<std::string> pins;
  std::string history;  // oldest first, "*" on a checked entry; "(No items)" for the placeholder
  std::string tip;
  std::string clipboard;
  friend void PrintTo(const PinCase& c, std::ostream* os) { *os << c.name; }
};

class PinsTest : public ProgramTest {
 protected:
  static std::vector<std::string> PinTexts() {
    std::vector<std::string> out;
    const MenuItemArray& pins = frmMain().mnuPinL;
    for (int16_t k = 1; k <= PinCount; ++k) {
      out.push_back(pins.ImageOf(k) ? ToUtf8(pins.Caption(k)) : ToUtf8(pins.Tag(k).get()));
      EXPECT_FALSE(pins.Checked(k)) << "a pin carries no check mark";
    }
    EXPECT_EQ(pins.elements().size(), static_cast<std::size_t>(PinCount + 1));
    EXPECT_EQ(frmMain().mnuSepPin.Visible(), PinCount > 0) << "the separator shows with pins";
    return out;
  }

  static std::string HistoryShown() {
    const MenuItemArray& items = frmMain().mnuItemL;
    if (ItemCount == 0) {
      EXPECT_TRUE(items.Visible(0));
      return items.Checked(0) ? "(No items)*" : "(No items)";
    }
    EXPECT_FALSE(items.Visible(0));
    std::string out;
    for (int16_t k = 1; k <= ItemCount; ++k) {
      if (!out.empty()) out += " ";
      out += items.ImageOf(k) ? ToUtf8(items.Caption(k)) : ToUtf8(items.Tag(k).get());
      if (items.Checked(k)) out += "*";
    }
    return out;
  }

  static void Run(const Step& step) {
    switch (step.kind) {
      case Step::kCopy: ProgramTest::Copy(step.text); break;
      case Step::kTick: fake::TickTimer(); break;
      case Step::kPin: PinEntry(step.n); break;
      case Step::kUnpin: UnpinEntry(step.n); break;
      case Step::kDelete: DeleteHistoryEntry(step.n); break;
      case Step::kDeletePin: DeletePinnedEntry(step.n); break;
      case Step::kChoosePin: mnuPinL_Click(step.n); break;
      case Step::kMax: ApplyMaxItems(step.n); break;
    }
  }
};

class PinRules : public PinsTest, public ::testing::WithParamInterface<PinCase> {};

TEST_P(PinRules, GroupsCheckMarkTipAndClipboard) {
  const PinCase& c = GetParam();
  MaxItems = c.maxItems;
  for (const Step& step : c.steps) Run(step);
  // Ticks after the last command change nothing more.
  fake::TickTimer(3);
  EXPECT_EQ(PinTexts(), c.pins);
  EXPECT_EQ(HistoryShown(), c.history);
  EXPECT_EQ(Tip(), c.tip);
  EXPECT_EQ(ToUtf8(fake::state().clipboard.text.value_or(u"<none>")), c.clipboard);
  ExpectInvariants();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PinRules,
    ::testing::Values(
        PinCase{"PinTakesAnOlderEntryOut", 25, {Copy(u"a"), Copy(u"b"), Copy(u"c"), Pin(1)},
                {"a"}, "b c*", "c", "c"},
        // The clipboard still holds the pinned text: it does not come back until a new copy.
        PinCase{"PinningTheNewestLeavesTheRestUnchecked", 25,
                {Copy(u"a"), Copy(u"b"), Pin(2), Tick()}, {"b"}, "a", "a", "b"},
        PinCase{"ANewCopyAfterAPinIsRecorded", 25, {Copy(u"a"), Copy(u"b"), Pin(2), Copy(u"d")},
                {"b"}, "a d*", "d", "d"},
        PinCase{"PinsDoNotCountTowardTheMaximum", 3,
                {Copy(u"a"), Copy(u"b"), Copy(u"c"), Pin(1), Copy(u"d"), Copy(u"e")}, {"a"},
                "c d e*", "e", "e"},
        PinCase{"ALowerMaximumKeepsEveryPin", 5,
                {Copy(u"a"), Copy(u"b"), Copy(u"c"), Copy(u"d"), Pin(2), Pin(1), Max(1)},
                {"b", "a"}, "c", "d", "d"},
        PinCase{"UnpinIsTheNewestAndDropsTheOldestAtTheMaximum", 3,
                {Copy(u"b"), Copy(u"c"), Copy(u"d"), Pin(1), Copy(u"e"), Unpin(1)}, {},
                "d e b", "b", "e"},
        PinCase{"UnpinMergesWithTheSameTextInTheHistory", 25,
                {Copy(u"a"), Copy(u"b"), Pin(1), ChoosePin(1), Tick(), Copy(u"c"), Unpin(1)},
                {}, "b c a", "a", "c"},
        PinCase{"APinnedTextCopiedAgainShowsInBothGroups", 25,
                {Copy(u"a"), Copy(u"b"), Pin(1), Copy(u"a")}, {"a"}, "b a*", "a", "a"},
        PinCase{"ChoosingAPinRestoresItAndTheTickRecordsIt", 25,
                {Copy(u"a"), Copy(u"b"), Pin(1), ChoosePin(1)}, {"a"}, "b a*", "a", "a"},
        PinCase{"PinningAnEntryEqualToAPinKeepsOnePin", 25,
                {Copy(u"a"), Copy(u"b"), Pin(1), ChoosePin(1), Tick(), Pin(2)}, {"a"}, "b", "b",
                "a"},
        PinCase{"PinsKeepTheirOrder", 25,
                {Copy(u"a"), Copy(u"b"), Copy(u"c"), Pin(3), Pin(1), Pin(1)}, {"c", "a", "b"},
                "(No items)", "Quorvel", "c"},
        PinCase{"DeletingTheNewestDoesNotRecordItAgain", 25,
                {Copy(u"a"), Copy(u"b"), Copy(u"c"), Delete(3), Tick()}, {}, "a b", "b", "c"},
        PinCase{"ADeletedTextCopiedAgainIsRecorded", 25,
                {Copy(u"a"), Copy(u"b"), Delete(2), Copy(u"b")}, {}, "a b*", "b", "b"},
        PinCase{"DeletingAnOlderEntryKeepsTheCheckAndTip", 25,
                {Copy(u"a"), Copy(u"b"), Copy(u"c"), Delete(1)}, {}, "b c*", "c", "c"},
        PinCase{"DeletingTheOnlyEntryShowsNoItems", 25, {Copy(u"a"), Delete(1)}, {},
                "(No items)", "Quorvel", "a"},
        PinCase{"DeletingAtTheMaximumMakesRoom", 2,
                {Copy(u"a"), Copy(u"b"), Delete(1), Copy(u"c")}, {}, "b c*", "c", "c"},
        PinCase{"DeletingAPinLeavesTheHistory", 25,
                {Copy(u"a"), Copy(u"b"), Copy(u"c"), Pin(1), Pin(1), DeletePin(1)}, {"b"},
                "c*", "c", "c"}),
    [](const ::testing::TestParamInfo<PinCase>& info) { return info.param.name; });

TEST_F(PinsTest, TheHundredAndFirstPinIsRefusedWithAMessage) {
  MaxItems = 100;
  for (int i = 0; i < 100; ++i) ProgramTest::Copy(u"text " + FromUtf8(std::to_string(i)));
  for (int i = 0; i < 100; ++i) PinEntry(1);
  ProgramTest::Copy(u"text 100");
  ASSERT_EQ(PinCount, 100);
  ASSERT_EQ(ItemCount, 1);
  fake::state().msgBoxAnswers = {MsgBoxResult::kOk};
  PinEntry(1);
  ASSERT_EQ(fake::state().msgBoxes.size(), 1u);
  EXPECT_EQ(fake::state().msgBoxes[0].prompt, u"At most 100 entries can be pinned.");
  EXPECT_EQ(fake::state().msgBoxes[0].style, kMbOk + kMbIconExclamation);
  EXPECT_EQ(PinCount, 100);
  EXPECT_EQ(HistoryShown(), "text 100*") << "the refused entry stays where it was";
  // Room again after one pin goes.
  DeletePinnedEntry(1);
  PinEntry(1);
  EXPECT_EQ(PinCount, 100);
  EXPECT_EQ(ToUtf8(frmMain().mnuPinL.Tag(100).get()), "text 100");
}

TEST_F(PinsTest, ImagesArePinnedWithTheirPictureAndRestoredAsImages) {
  RememberImages = true;
  std::vector<uint32_t> pixels(6, 0x00112233u);
  const Bytes dib = *Dib32FromTopDownBgra(3, 2, reinterpret_cast<const uint8_t*>(pixels.data()), 12);
  fake::CopyImage(dib, std::nullopt);
  fake::TickTimer();
  ProgramTest::Copy(u"after");
  PinEntry(1);
  EXPECT_EQ(PinTexts(), std::vector<std::string>{"Image, 3 × 2"});
  EXPECT_TRUE(frmMain().mnuPinL.Picture(1)) << "the preview goes with the entry";
  mnuPinL_Click(1);
  EXPECT_EQ(fake::state().clipboard.dib, dib);
  fake::TickTimer();
  EXPECT_EQ(HistoryShown(), "after Image, 3 × 2*");
  UnpinEntry(1);
  EXPECT_EQ(PinCount, 0);
  EXPECT_EQ(HistoryShown(), "after Image, 3 × 2") << "merged with the equal image, unchecked";
  fake::TickTimer();
  EXPECT_EQ(HistoryShown(), "after Image, 3 × 2*") << "the clipboard still holds it";
}

// The user at the history menu: a right click (or the Apps key) on an entry, a command of its own
// menu, the Delete key; the menu shows again after each.
TEST_F(PinsTest, TheHistoryMenuShowsPinsFirstAndEachEntryHasItsOwnMenu) {
  NumberItems = true;
  for (const char16_t* t : {u"one", u"two", u"three"}) ProgramTest::Copy(t);
  const uint32_t clipboardBefore = fake::state().clipboard.sequence;
  fake::state().menuGestures = {
      {fake::MenuGesture::kOwnMenu, 0, 0},           // "one": &Pin
      {fake::MenuGesture::kOwnMenu, 0, std::nullopt},  // the pin's own menu, dismissed
      {fake::MenuGesture::kDeleteKey, 2, {}},        // "two", below the pin and its separator
      {fake::MenuGesture::kOwnMenu, 1, 0},           // the separator: nothing happens
  };
  fake::TrayCallback(kWmLButtonUp);

  const std::vector<fake::PopupRecord>& popups = fake::state().popups;
  auto captions = [](const fake::PopupRecord& r) {
    std::vector<std::string> out;
    for (const MenuLine& line : r.lines) out.push_back(ToUtf8(line.caption) + (line.checked ? " *" : ""));
    return out;
  };
  ASSERT_EQ(popups.size(), 6u);
  EXPECT_THAT(captions(popups[0]), ElementsAre("&3 one", "&2 two", "&1 three *"));
  EXPECT_TRUE(popups[1].ownMenu);
  EXPECT_THAT(captions(popups[1]), ElementsAre("&Pin", "&Delete"));
  // Shown again: the pin above its separator, with no number and no check mark.
  EXPECT_THAT(captions(popups[2]), ElementsAre("one", "-", "&2 two", "&1 three *"));
  EXPECT_THAT(captions(popups[3]), ElementsAre("Un&pin", "&Delete"));
  EXPECT_THAT(captions(popups[4]), ElementsAre("one", "-", "&2 two", "&1 three *"));
  EXPECT_THAT(captions(popups[5]), ElementsAre("one", "-", "&1 three *"));
  EXPECT_EQ(fake::state().clipboard.sequence, clipboardBefore) << "the clipboard is not touched";
  EXPECT_EQ(frmMain().InPopup, 0);
  EXPECT_EQ(Tip(), "three");
}

TEST_F(PinsTest, ThePlaceholderHasNoOwnMenu) {
  fake::state().menuGestures = {{fake::MenuGesture::kOwnMenu, 0, 0},
                                {fake::MenuGesture::kDeleteKey, 0, {}}};
  fake::TrayCallback(kWmLButtonUp);
  EXPECT_EQ(fake::state().popups.size(), 1u) << "nothing to do: the menu stays as it is";
}

// What a store of the entries reads and hears.
struct Heard {
  EntryChange change;
  std::string entry;
  bool pinned;
  bool operator==(const Heard& o) const {
    return change == o.change && entry == o.entry && pinned == o.pinned;
  }
  friend std::ostream& operator<<(std::ostream& os, const Heard& h) {
    return os << static_cast<int>(h.change) << " " << h.entry << (h.pinned ? " pinned" : "");
  }
};

class Listener : public HistoryObserver {
 public:
  void EntryChanged(EntryChange change, const EntryValue& entry, bool pinned) override {
    heard.push_back({change, entry.image ? "image" : ToUtf8(entry.text.get()), pinned});
  }
  std::vector<Heard> heard;
};

std::vector<std::string> TextsOf(const std::vector<EntryValue>& entries) {
  std::vector<std::string> out;
  for (const EntryValue& e : entries) out.push_back(ToUtf8(e.text.get()));
  return out;
}

TEST_F(PinsTest, AnObserverHearsEachChangeAfterItIsMade) {
  Listener listener;
  SetHistoryObserver(&listener);
  MaxItems = 2;
  for (const char16_t* t : {u"a", u"b", u"a", u"c"}) ProgramTest::Copy(t);
  PinEntry(1);              // the history "a c": a pinned
  ProgramTest::Copy(u"d");  // "c d"
  UnpinEntry(1);            // "d a": c dropped
  DeleteHistoryEntry(1);    // "a"
  ApplyMaxItems(1);         // nothing cut
  SetHistoryObserver(nullptr);
  using C = EntryChange;
  EXPECT_THAT(listener.heard,
              ElementsAre(Heard{C::kAdded, "a", false}, Heard{C::kAdded, "b", false},
                          Heard{C::kMoved, "a", false}, Heard{C::kRemoved, "b", false},
                          Heard{C::kAdded, "c", false}, Heard{C::kPinned, "a", true},
                          Heard{C::kAdded, "d", false}, Heard{C::kRemoved, "c", false},
                          Heard{C::kUnpinned, "a", false}, Heard{C::kRemoved, "d", false}));
  const HistoryEntries now = CurrentEntries();
  EXPECT_TRUE(now.pinned.empty());
  EXPECT_THAT(TextsOf(now.history), ElementsAre("a"));
}

TEST_F(PinsTest, SavedEntriesComeBackInOrderUncheckedAndUnheard) {
  Listener listener;
  SetHistoryObserver(&listener);
  MaxItems = 3;
  for (const char16_t* t : {u"p1", u"p2", u"p1", u"-", u""}) RestorePinnedEntry({SharedText(t), nullptr});
  for (const char16_t* t : {u"h1", u"h2", u"h1", u"h3", u"h4"}) {
    RestoreHistoryEntry({SharedText(t), nullptr});
  }
  SetHistoryObserver(nullptr);
  EXPECT_TRUE(listener.heard.empty());
  EXPECT_EQ(PinTexts(), (std::vector<std::string>{"p1", "p2"}));
  EXPECT_EQ(HistoryShown(), "h1 h3 h4");
  EXPECT_EQ(Tip(), "h4");
  const HistoryEntries now = CurrentEntries();
  EXPECT_THAT(TextsOf(now.pinned), ElementsAre("p1", "p2"));
  EXPECT_THAT(TextsOf(now.history), ElementsAre("h1", "h3", "h4"));
  // The first tick checks the newest when the clipboard still holds it.
  fake::CopyText(u"h4");
  fake::TickTimer();
  EXPECT_EQ(HistoryShown(), "h1 h3 h4*");
}

}  // namespace
}  // namespace quorvel::testing
