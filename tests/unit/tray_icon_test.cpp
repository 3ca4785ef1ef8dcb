#include <cstring>

#include "unit/program_fixture.h"

namespace quorvel::testing {
namespace {

std::string Bytes(const NotifyIconDataA& record) {
  return std::string(reinterpret_cast<const char*>(&record), sizeof record);
}

std::string Le32(uint32_t v) {
  return {static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
          static_cast<char>(v >> 24)};
}

// The record as the shell must receive it, byte for byte.
std::string Expected(uint32_t hwnd, uint32_t icon, const std::string& tip) {
  std::string field = tip + '\0';
  field.resize(64, ' ');
  field.resize(64);
  return Le32(88) + Le32(hwnd) + Le32(1) + Le32(7) + Le32(512) + Le32(icon) + field;
}

class TrayIcon : public ProgramTest {};

TEST_F(TrayIcon, TheRecordIsLaidOutByteForByteThroughAddTipChangesAndRemove) {
  const uint32_t hwnd = frmMain().window.PicHookHandle().value;
  const uint32_t icon = frmMain().window.IconHandle().value;
  const auto& calls = fake::state().trayCalls;
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].message, kNimAdd);
  EXPECT_EQ(Bytes(calls[0].record), Expected(hwnd, icon, "Quorvel"));

  Copy(u"  first & second  ");
  Copy(Text(70, u'q'));
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[1].message, kNimModify);
  EXPECT_EQ(Bytes(calls[1].record), Expected(hwnd, icon, "first & second"));
  EXPECT_EQ(Bytes(calls[2].record), Expected(hwnd, icon, std::string(50, 'q')));

  RemoveTrayIcon();
  EXPECT_EQ(calls.back().message, kNimDelete);
  EXPECT_EQ(Bytes(calls.back().record), Bytes(calls[2].record)) << "the whole record is sent";
}

TEST(TipField, HoldsTheTextOneNulAndBlanksOrIsCutAtSixtyFour) {
  struct Case {
    Text text;
    std::string field;
  };
  const Case cases[] = {
      {u"", std::string(1, '\0') + std::string(63, ' ')},
      {Text(63, u'a'), std::string(63, 'a') + '\0'},
      {Text(64, u'b'), std::string(64, 'b')},
      {Text(80, u'c'), std::string(64, 'c')},
      {u"Quorvel", "Quorvel" + std::string(1, '\0') + std::string(56, ' ')},
  };
  for (const Case& c : cases) {
    std::array<char, 64> field = TipField(c.text);
    EXPECT_EQ(std::string(field.data(), field.size()), c.field) << ToUtf8(c.text);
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
