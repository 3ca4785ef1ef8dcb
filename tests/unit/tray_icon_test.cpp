#include <cstring>

#include "unit/program_fixture.h"

namespace quorvel::testing {
namespace {

std::string Bytes(const NotifyIconDataW& record) {
  return std::string(reinterpret_cast<const char*>(&record), sizeof record);
}

std::string Le32(uint32_t v) {
  return {static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
          static_cast<char>(v >> 24)};
}

std::string Le16(const Text& text) {
  std::string out;
  for (char16_t c : text) out += {static_cast<char>(c), static_cast<char>(c >> 8)};
  return out;
}

// The record as the shell must receive it, byte for byte.
std::string Expected(uint32_t hwnd, uint32_t icon, const Text& tip) {
  Text field = tip + u'\0';
  field.resize(64, u' ');
  field.resize(64);
  return Le32(152) + Le32(hwnd) + Le32(1) + Le32(7) + Le32(512) + Le32(icon) + Le16(field);
}

class TrayIcon : public ProgramTest {};

TEST_F(TrayIcon, TheRecordIsLaidOutByteForByteThroughAddTipChangesAndRemove) {
  const uint32_t hwnd = frmMain().window.PicHookHandle().value;
  const uint32_t icon = frmMain().window.IconHandle().value;
  const auto& calls = fake::state().trayCalls;
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].message, kNimAdd);
  EXPECT_EQ(Bytes(calls[0].record), Expected(hwnd, icon, u"Quorvel"));

  Copy(u"  first & 第二 👋🏽  ");
  Copy(Text(70, u'q'));
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[1].message, kNimModify);
  EXPECT_EQ(Bytes(calls[1].record), Expected(hwnd, icon, u"first & 第二 👋🏽"));
  EXPECT_EQ(Bytes(calls[2].record), Expected(hwnd, icon, Text(50, u'q')));

  RemoveTrayIcon();
  EXPECT_EQ(calls.back().message, kNimDelete);
  EXPECT_EQ(Bytes(calls.back().record), Bytes(calls[2].record)) << "the whole record is sent";
}

TEST(TipField, HoldsTheTextOneNulAndBlanksOrIsCutAtSixtyFour) {
  struct Case {
    Text text;
    Text field;
  };
  const Case cases[] = {
      {u"", Text(1, u'\0') + Text(63, u' ')},
      {Text(63, u'a'), Text(63, u'a') + u'\0'},
      {Text(64, u'b'), Text(64, u'b')},
      {Text(80, u'c'), Text(64, u'c')},
      {u"Quorvel", u"Quorvel" + Text(1, u'\0') + Text(56, u' ')},
      // Characters of every script and emoji go in as they are, two units for a pair.
      {u"你好👋🏽", u"你好👋🏽" + Text(1, u'\0') + Text(57, u' ')},
  };
  for (const Case& c : cases) {
    std::array<char16_t, 64> field = TipField(c.text);
    EXPECT_EQ(Text(field.data(), field.size()), c.field) << ToUtf8(c.text);
  }
}

TEST_F(TrayIcon, ComesBackWithItsCurrentTipWhenTheShellRestarts) {
  Copy(u"latest");
  fake::ShellRestarted();
  const auto& last = fake::state().trayCalls.back();
  EXPECT_EQ(last.message, kNimAdd);
  EXPECT_EQ(Bytes(last.record), Bytes(TrayData));
}

}  // namespace
}  // namespace quorvel::testing

namespace quorvel::testing {
namespace {

TEST_F(TrayIcon, TakesTheHostWindowsNewIconWhenTheTaskbarsColoursChangeAndKeepsItsTip) {
  Copy(u"latest");
  const NotifyIconDataW before = TrayData;
  fake::TaskbarColoursChanged();
  const auto& last = fake::state().trayCalls.back();
  EXPECT_EQ(last.message, kNimModify);
  EXPECT_EQ(last.record.hIcon, frmMain().window.IconHandle());
  EXPECT_NE(last.record.hIcon, before.hIcon);
  NotifyIconDataW expected = before;
  expected.hIcon = last.record.hIcon;
  EXPECT_EQ(Bytes(last.record), Bytes(expected)) << "only the icon differs";

  // A shell that restarts later gets the icon of now.
  fake::ShellRestarted();
  EXPECT_EQ(fake::state().trayCalls.back().record.hIcon, frmMain().window.IconHandle());
}

}  // namespace
}  // namespace quorvel::testing
