// The history as a person sees it: copies made by other programs, the tray icon's left click,
// and entries put back on the clipboard from the menu.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "fixture.h"

namespace quorvel::e2e {
namespace {

using HistoryMenu = EndToEnd;

TEST_F(HistoryMenu, FirstRunShowsNoItemsAndStoresNothing) {
  Quorvel& quorvel = Start();
  EXPECT_TRUE(quorvel.IconShown());

  Menu menu = quorvel.LeftClickIcon();
  EXPECT_EQ(menu.Shown(), std::vector<std::string>{"( ) No items"});
  quorvel.Dismiss();

  // An empty text is no entry, but with no entries the placeholder takes the check mark.
  Copy(u"");
  menu = quorvel.LeftClickIcon();
  EXPECT_EQ(menu.Shown(), std::vector<std::string>{"(x) No items"});
  quorvel.Dismiss();

  EXPECT_EQ(StoredSettingNames(), std::vector<std::wstring>{kWelcomeShown})
      << "only the Options dialog writes settings";
}

TEST_F(HistoryMenu, ListsCopiesOldestFirstAndRestoresEachPosition) {
  Quorvel& quorvel = Start();
  for (const char16_t* text : {u"apple", u"banana", u"cherry", u"banana", u"date", u"apple"}) {
    Copy(text);
  }
  // Repeats move to the newest place instead of being listed twice.
  std::vector<Text> expected = {u"cherry", u"banana", u"date", u"apple"};

  // Top, middle and bottom: each restore puts the full text back, and the next poll moves that
  // entry to the bottom with the check mark.
  for (std::size_t position = 0; position < expected.size(); ++position) {
    SCOPED_TRACE("restoring line " + std::to_string(position + 1));
    Menu menu = quorvel.LeftClickIcon();
    ASSERT_EQ(menu.Shown(), HistoryLines(expected));
    quorvel.Choose(menu, position);

    Text chosen = expected[position];
    EXPECT_EQ(OtherProgramReads(), chosen);
    expected.erase(expected.begin() + static_cast<std::ptrdiff_t>(position));
    expected.push_back(chosen);
  }
  Menu menu = quorvel.LeftClickIcon();
  EXPECT_EQ(menu.Shown(), HistoryLines(expected));
  quorvel.Dismiss();
}

TEST_F(HistoryMenu, CheckMarkFollowsTheClipboard) {
  Quorvel& quorvel = Start();
  Copy(u"one");
  Copy(u"two");

  struct Step {
    const char* what;
    void (*change)();
    std::vector<Text> lines;
    bool newestChecked;
  };
  const Step steps[] = {
      {"a picture replaces the text", [] { OtherProgramCopiesNoText(); }, {u"one", u"two"}, false},
      {"the newest text comes back", [] { OtherProgramCopies(u"two"); }, {u"one", u"two"}, true},
      {"the clipboard is emptied", [] { OtherProgramEmptiesClipboard(); }, {u"one", u"two"}, false},
      {"an older text is copied again", [] { OtherProgramCopies(u"one"); }, {u"two", u"one"}, true},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.change();
    quorvel.Ticks();
    Menu menu = quorvel.LeftClickIcon();
    EXPECT_EQ(menu.Shown(), HistoryLines(step.lines, step.newestChecked));
    quorvel.Dismiss();
  }
}

TEST_F(HistoryMenu, CaptionsDoubleAmpersandsTrimAndCutAtFifty) {
  const Text longText = u"Sphinx of black quartz, judge my vow; the jury agreed unanimously today";
  Quorvel& quorvel = Start();
  for (const Text& text : {Text(u"Fish & Chips"), longText, Text(u" - "),
                           Text(u"   indented and trailing   "), Text(u"plain")}) {
    Copy(text);
  }

  Menu menu = quorvel.LeftClickIcon();
  // The menu holds "&&" for a shown "&"; a caption of "-" alone is a line like any other.
  EXPECT_EQ(menu.Shown(), (std::vector<std::string>{
                              "[ ] Fish && Chips",
                              "[ ] Sphinx of black quartz, judge my vow; the jury agr",
                              "[ ] -",
                              "[ ] indented and trailing",
                              "[x] plain",
                          }));
  SaveMenuPicture(L"history-menu");

  // Only the caption is cut: the entry restores whole.
  quorvel.Choose(menu, 1);
  EXPECT_EQ(OtherProgramReads(), longText);
}

// Texts that never become entries, and one whose spaces must survive the round trip.
TEST_F(HistoryMenu, SkipsHyphenAndEmptyTextAndRestoresSurroundingSpaces) {
  Quorvel& quorvel = Start();
  Copy(u"first");
  Copy(u"-");
  Copy(u"");
  Menu menu = quorvel.LeftClickIcon();
  // Neither took the newest entry's check mark away.
  EXPECT_EQ(menu.Shown(), HistoryLines({u"first"}));
  quorvel.Dismiss();

  const Text padded = u"  spaces before and after  ";
  Copy(padded);
  Copy(u"last");
  menu = quorvel.LeftClickIcon();
  ASSERT_EQ(menu.Shown(), HistoryLines({u"first", u"spaces before and after", u"last"}));
  quorvel.Choose(menu, 1);
  EXPECT_EQ(OtherProgramReads(), padded);
}

TEST_F(HistoryMenu, RestoresMixedScriptsAndLineBreaksExactly) {
  // Surrogate pairs with a skin-tone modifier, CJK, Hebrew and Arabic, CRLF and a tab.
  const Text mixed = u"Grüße 👋🏽 日本語のテキスト\r\nשלום, עולם — مرحبا بالعالم\r\n\tend ✓";
  Quorvel& quorvel = Start();
  Copy(mixed);
  Copy(u"something else");

  Menu menu = quorvel.LeftClickIcon();
  ASSERT_EQ(menu.lines.size(), 2u);
  // One line: each run of line breaks and tabs is one space; then the first 50 UTF-16 units.
  EXPECT_EQ(menu.lines[0].text, Text(u"Grüße 👋🏽 日本語のテキスト שלום, עולם — مرحبا بالعالم end"));
  SaveMenuPicture(L"history-menu-mixed-scripts");
  quorvel.Choose(menu, 0);
  EXPECT_EQ(OtherProgramReads(), mixed);
}

// Line breaks would show as boxes and a tab would push the rest into the shortcut column.
TEST_F(HistoryMenu, CaptionsOfMultiLineAndTabbedTextsAreOneLine) {
  const Text multiLine = u"first line\r\nsecond line\r\n\r\nfourth line";
  const Text tabbed = u"Name\tQuorvel\tVersion\t1.0.7";
  Quorvel& quorvel = Start();
  for (const Text& text : {multiLine, tabbed, Text(u" \t-\t "), Text(u"\r\n  after a blank line")}) {
    Copy(text);
  }
  Menu menu = quorvel.LeftClickIcon();
  EXPECT_EQ(menu.Shown(), (std::vector<std::string>{
                              "[ ] first line second line fourth line",
                              "[ ] Name Quorvel Version 1.0.7",
                              "[ ] -",
                              "[x] after a blank line",
                          }));
  SaveMenuPicture(L"history-menu-one-line");
  quorvel.Choose(menu, 0);
  EXPECT_EQ(OtherProgramReads(), multiLine) << "the entry keeps its line breaks";
}

// A caption that trims to "-" would make the menu draw a separator line, which nobody can choose.
TEST_F(HistoryMenu, EntriesWhoseCaptionIsAHyphenAreChosenLikeAnyOther) {
  Quorvel& quorvel = Start();
  for (const Text& text : {Text(u"before"), Text(u"- "), Text(u"-\r\n"), Text(u"after")}) {
    Copy(text);
  }
  Menu menu = quorvel.LeftClickIcon();
  ASSERT_EQ(menu.Shown(),
            (std::vector<std::string>{"[ ] before", "[ ] -", "[ ] -", "[x] after"}));
  SaveMenuPicture(L"history-menu-hyphens");
  quorvel.Choose(menu, 1);
  EXPECT_EQ(OtherProgramReads(), Text(u"- "));

  // The chosen one moved to the newest place; the other is still there to choose.
  menu = quorvel.LeftClickIcon();
  ASSERT_EQ(menu.Shown(),
            (std::vector<std::string>{"[ ] before", "[ ] -", "[ ] after", "[x] -"}));
  quorvel.Choose(menu, 1);
  EXPECT_EQ(OtherProgramReads(), Text(u"-\r\n"));
}

// The rows of `rect` on the screen in which most of the pixels across its middle half have the
// menu's highlight colour: where the highlighted line is drawn.
std::vector<LONG> HighlightedRows(const RECT& rect) {
  const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
  HDC screen = GetDC(nullptr);
  std::vector<LONG> rows;
  const LONG width = rect.right - rect.left;
  for (LONG y = rect.top; y < rect.bottom; ++y) {
    int hits = 0;
    int samples = 0;
    for (LONG x = rect.left + width / 4; x < rect.right - width / 4; x += 4, ++samples) {
      if (GetPixel(screen, x, y) == highlight) ++hits;
    }
    if (samples > 0 && hits * 2 > samples) rows.push_back(y);
  }
  ReleaseDC(nullptr, screen);
  return rows;
}

// 100 entries are more than the 800-pixel screen has room for: the menu scrolls, and opens at
// the newest entry, highlighted at its bottom, from the tray icon and from the hotkey alike.
TEST_F(HistoryMenu, AMenuTallerThanTheScreenOpensWithTheNewestEntryInView) {
  StoreSetting(L"Max Items", L"100");
  StoreSetting(L"Hotkey", L"Ctrl+Alt+V");
  Quorvel& quorvel = Start();
  const std::vector<Text> texts = Numbered(1, 100);
  for (const Text& text : texts) Copy(text);

  struct Opening {
    const char* what;
    std::function<Menu()> open;
    const wchar_t* picture;
  };
  Notepad notepad;
  const Opening openings[] = {
      {"the tray icon", [&] { return quorvel.LeftClickIcon(); }, L"history-menu-100-tray"},
      {"the hotkey in Notepad",
       [&] {
         BringToFront(notepad.Window());
         return quorvel.MenuAfter([] { PressCombination({VK_CONTROL, VK_MENU}, 'V'); },
                                  "Ctrl+Alt+V in Notepad");
       },
       L"history-menu-100-hotkey"},
  };
  for (const Opening& opening : openings) {
    SCOPED_TRACE(opening.what);
    Menu menu = opening.open();
    ASSERT_EQ(menu.Shown(), HistoryLines(texts));
    EXPECT_EQ(menu.highlighted, std::optional<std::size_t>(99));
    std::optional<RECT> rect = OpenMenuRect();
    ASSERT_TRUE(rect.has_value());
    EXPECT_LE(rect->bottom - rect->top, GetSystemMetrics(SM_CYSCREEN)) << "the menu scrolls";
    SaveMenuPicture(opening.picture);
    // Drawn in view: the highlight's rows stand in the bottom tenth of the menu.
    std::vector<LONG> rows = HighlightedRows(*rect);
    ASSERT_FALSE(rows.empty()) << "no highlighted line is drawn in the menu";
    EXPECT_GE(rows.front(), rect->bottom - (rect->bottom - rect->top) / 10);
    quorvel.Choose(menu, 99);  // Enter alone: the newest is put back
    EXPECT_EQ(OtherProgramReads(), texts.back());
  }
}

// The tip reaches the shell in 16-bit characters: no script and no emoji turns into "?".
TEST_F(HistoryMenu, TheTipShowsEveryScriptAndEmoji) {
  Start();
  TraySpy tray;
  Copy(u"你好，世界 👋🏽\r\nこんにちは — שלום");
  const std::wstring tip = L"你好，世界 👋🏽 こんにちは — שלום";
  std::optional<TrayRecord> shown =
      tray.WaitFor([&](const TrayRecord& r) { return r.tip == tip; }, 5000);
  std::vector<TrayRecord> records = tray.Records();
  EXPECT_TRUE(shown) << "last tip: " << (records.empty() ? "none" : Utf8(records.back().tip));
}

TEST_F(HistoryMenu, IgnoresTextsThatPasswordManagersMark) {
  struct Case {
    const char* what;
    ClipboardMarker marker;
    bool recorded;
  };
  // The one case that is recorded comes last: the others expect "plain text" alone.
  const Case cases[] = {
      {"Clipboard Viewer Ignore", {L"Clipboard Viewer Ignore", std::nullopt}, false},
      {"ExcludeClipboardContentFromMonitorProcessing",
       {L"ExcludeClipboardContentFromMonitorProcessing", std::nullopt},
       false},
      {"CanIncludeInClipboardHistory 0", {L"CanIncludeInClipboardHistory", 0}, false},
      {"CanIncludeInClipboardHistory 1", {L"CanIncludeInClipboardHistory", 1}, true},
  };
  Quorvel& quorvel = Start();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Copy(u"plain text");
    Copy(u"secret", {c.marker});
    Menu menu = quorvel.LeftClickIcon();
    // A marked clipboard counts as one without text: the newest entry loses its check mark.
    EXPECT_EQ(menu.Shown(), c.recorded ? HistoryLines({u"plain text", u"secret"})
                                       : HistoryLines({u"plain text"}, false));
    quorvel.Dismiss();
  }
}

// The way a person copies under Wine in a Linux program, and pastes there.
TEST_F(HistoryMenu, RecordsCopiesFromXProgramsAndRestoresToThem) {
  Quorvel& quorvel = Start();
  XProgramCopies(u"copied in an X program");
  quorvel.Ticks();
  Copy(u"copied in a Windows program");

  Menu menu = quorvel.LeftClickIcon();
  ASSERT_EQ(menu.Shown(), HistoryLines({u"copied in an X program", u"copied in a Windows program"}));
  quorvel.Choose(menu, 0);
  EXPECT_EQ(XProgramReads(), Text(u"copied in an X program"));
}

}  // namespace
}  // namespace quorvel::e2e
