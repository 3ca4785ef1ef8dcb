// A registry that others have broken: settings of the wrong type or with odd bytes, written by
// hand or by another program, and a Run key that is gone. The program starts, keeps to its
// defaults where a value means nothing, and never ends over it.
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "fixture.h"

namespace quorvel::e2e {
namespace {

std::string Utf16(const std::u16string& text) {
  return std::string(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(char16_t));
}
std::string Utf16z(const std::u16string& text) { return Utf16(text + u'\0'); }
template <typename Number>
std::string Bytes(Number value) {
  return std::string(reinterpret_cast<const char*>(&value), sizeof value);
}

struct StoredGarbage {
  const char* name;
  DWORD type;
  std::string maxItems;  // the value's bytes as stored
  std::string clearClipboard;
  int maximum;  // what the program starts with
  bool clearShown;
};

void PrintTo(const StoredGarbage& garbage, std::ostream* out) { *out << garbage.name; }

// Only a text value is read; any other type counts as no value. A text ends at its first NUL or
// with its bytes, and only "No" exactly hides Clear Clipboard.
std::vector<StoredGarbage> Garbage() {
  const std::string longDigits = Utf16z(std::u16string(100000, u'9'));
  return {
      {"Dword", REG_DWORD, Bytes<DWORD>(7), Bytes<DWORD>(0), 25, true},
      {"Qword", REG_QWORD, Bytes<ULONGLONG>(7), Bytes<ULONGLONG>(0), 25, true},
      {"Binary", REG_BINARY, Utf16z(u"7"), Utf16z(u"No"), 25, true},
      {"MultiString", REG_MULTI_SZ, Utf16z(u"7") + Utf16z(u""), Utf16z(u"No") + Utf16z(u""), 25,
       true},
      {"ExpandableString", REG_EXPAND_SZ, Utf16z(u"7"), Utf16z(u"No"), 25, true},
      {"EmptyString", REG_SZ, Utf16z(u""), Utf16z(u""), 25, true},
      {"NoBytesAtAll", REG_SZ, "", "", 25, true},
      {"HundredThousandDigits", REG_SZ, longDigits,
       Utf16z(u"No" + std::u16string(100000, u' ')), 25, true},
      {"SevenThenHundredThousandLetters", REG_SZ, Utf16z(u" 7" + std::u16string(100000, u'x')),
       Utf16z(u"No" + std::u16string(100000, u'o')), 7, true},
      {"TextWithoutItsNul", REG_SZ, Utf16(u"7"), Utf16(u"No"), 7, false},
      {"NulInsideTheText", REG_SZ, Utf16z(u"7") + Utf16(u"99"), Utf16z(u"No") + Utf16(u"t"), 7,
       false},
      {"OddNumberOfBytes", REG_SZ, Utf16(u"7") + "x", Utf16(u"No") + "x", 7, false},
  };
}

class GarbageSettings : public EndToEnd, public ::testing::WithParamInterface<StoredGarbage> {};

TEST_P(GarbageSettings, StartWithWhatTheTextMeansOrTheDefaults) {
  const StoredGarbage& garbage = GetParam();
  StoreRawSetting(L"Max Items", garbage.type, garbage.maxItems);
  StoreRawSetting(L"Clear Clipboard", garbage.type, garbage.clearClipboard);
  Quorvel& quorvel = Start();

  // One copy more than the maximum: the oldest is gone.
  for (const Text& text : Numbered(1, garbage.maximum + 1)) Copy(text);
  Menu menu = quorvel.LeftClickIcon();
  EXPECT_EQ(menu.Shown(), HistoryLines(Numbered(2, garbage.maximum + 1)));
  quorvel.Dismiss();

  const std::vector<std::string> withoutClear = {"[ ] &About...", "[ ] &Options...", "[ ] E&xit"};
  Menu commands = quorvel.RightClickIcon();
  EXPECT_EQ(commands.Shown(), garbage.clearShown ? FullCommandMenu() : withoutClear);
  quorvel.Dismiss();
  EXPECT_TRUE(quorvel.Running());
}

INSTANTIATE_TEST_SUITE_P(StoredValues, GarbageSettings, ::testing::ValuesIn(Garbage()),
                         [](const ::testing::TestParamInfo<StoredGarbage>& info) {
                           return std::string(info.param.name);
                         });

using MissingRunKey = EndToEnd;

TEST_F(MissingRunKey, OptionsShowsNoStartupAndOkWritesNoRunValue) {
  RunKeyRemoved gone;
  Quorvel& quorvel = Start();
  HWND dialog = OpenFromCommandMenu('o', L"Options");
  ASSERT_NE(dialog, nullptr) << "\"&Options...\" showed no dialog captioned \"Options\"";
  std::optional<ChildControl> load = FindControl(dialog, L"Button", L"&Load Quorvel on startup");
  ASSERT_TRUE(load.has_value());
  EXPECT_FALSE(IsChecked(load->hwnd));

  ClickAt(CentreOf(load->rect));
  for (int i = 0; i < 100 && !IsChecked(load->hwnd); ++i) Sleep(10);
  ASSERT_TRUE(IsChecked(load->hwnd)) << "the click did not check the box";
  PressKeys({VK_RETURN});
  ASSERT_TRUE(WaitUntilClosed(dialog, 5000)) << "OK did not close the dialog";

  quorvel.Ticks(3);
  ASSERT_TRUE(quorvel.Running()) << "the program ended after OK";
  EXPECT_EQ(quorvel.ShownWindow(), nullptr) << quorvel.DescribeShownWindow();
  EXPECT_FALSE(KeyExists(kRunKey)) << "OK made a Run key";
  // The rest of the dialog's work is done all the same.
  EXPECT_EQ(StoredText(kSettingsKey, L"Max Items"), "25");

  dialog = OpenFromCommandMenu('o', L"Options");
  ASSERT_NE(dialog, nullptr);
  load = FindControl(dialog, L"Button", L"&Load Quorvel on startup");
  ASSERT_TRUE(load.has_value());
  EXPECT_FALSE(IsChecked(load->hwnd));
  PressKeys({VK_ESCAPE});
  EXPECT_TRUE(WaitUntilClosed(dialog, 5000));
}

}  // namespace
}  // namespace quorvel::e2e
