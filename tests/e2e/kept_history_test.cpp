// The kept history end to end: what a restart brings back, what the files show of it (nothing),
// a Quorvel killed with SIGKILL in the middle of a storm of copies, a damaged file, and a run
// that keeps nothing and leaves no folder.
#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "fixture.h"

namespace quorvel::e2e {
namespace {

class Kept : public EndToEnd {
 protected:
  // Asked to end, as Exit does: what changed is written before the process goes.
  void Restart() {
    Program().PostClose();
    ASSERT_TRUE(Program().WaitForExit(10000)) << "Quorvel did not end";
    Start();
  }
  static bool Holds(const Bytes& haystack, const std::string& needle) {
    return std::search(haystack.begin(), haystack.end(), needle.begin(), needle.end()) !=
           haystack.end();
  }
  static std::string Utf16Bytes(const Text& text) {
    return std::string(reinterpret_cast<const char*>(text.data()), text.size() * 2);
  }
};

TEST_F(Kept, ARunThatKeepsNothingLeavesNoFolder) {
  Quorvel& quorvel = Start();
  for (const Text& text : Numbered(1, 5)) Copy(text);
  quorvel.PostClose();
  ASSERT_TRUE(quorvel.WaitForExit(10000));
  EXPECT_FALSE(KeptFolderExists());
  Start();
  Menu menu = Program().LeftClickIcon();
  EXPECT_EQ(menu.Shown(), (std::vector<std::string>{"[x] text 05"}))
      << "only what the clipboard still holds";
  Program().Dismiss();
}

// Texts and pictures in the order copied, the pictures as their PNG bytes; none of it readable in
// the files.
TEST_F(Kept, ThirtyTextsAndThreeImagesComeBackInOrderAndNoFileShowsThem) {
  StoreSetting(L"Keep History", L"Yes");
  StoreSetting(L"Max Items", L"40");
  StoreSetting(L"Remember Images", L"Yes");
  Start();
  std::vector<std::string> expected;
  std::vector<Text> texts;
  std::vector<Bytes> pngs;
  for (int i = 1; i <= 30; ++i) {
    texts.push_back(u"kept secret number " + FromUtf8(std::to_string(100 + i)));
    Copy(texts.back());
    expected.push_back("[ ] " + Utf8(texts.back()));
    if (i % 10 == 5) {
      const uint32_t side = 40 + i;
      std::vector<uint32_t> rgba(side * side);
      for (std::size_t p = 0; p < rgba.size(); ++p) rgba[p] = 0x10203040u * (i + 1) + p * 977;
      pngs.push_back(TestPng(side, side, rgba));
      OtherProgramCopiesImage(std::nullopt, pngs.back());
      Program().Ticks();
      expected.push_back("[ ] Image, " + std::to_string(side) + " × " + std::to_string(side));
    }
  }
  Restart();
  Menu menu = Program().LeftClickIcon();
  SaveMenuPicture(L"kept-history-after-restart");
  Program().Dismiss();
  expected.back()[1] = 'x';  // the clipboard still holds the newest text
  EXPECT_EQ(menu.Shown(), expected);

  // The second image, put back: the PNG that was copied, byte for byte.
  menu = Program().LeftClickIcon();
  const auto second = std::find_if(menu.lines.begin(), menu.lines.end(), [&](const MenuLine& l) {
    return Utf8(l.text) == expected[16].substr(4);
  });
  ASSERT_NE(second, menu.lines.end());
  Program().Choose(menu, static_cast<std::size_t>(second - menu.lines.begin()));
  EXPECT_EQ(OtherProgramReadsPng(), pngs[1]);

  const std::vector<KeptFile> files = KeptFiles();
  EXPECT_EQ(files.size(), 34u) << "33 entries and their index";
  for (const KeptFile& file : files) {
    const Bytes bytes = ReadKeptFile(file.name);
    for (const Text& text : texts) {
      EXPECT_FALSE(Holds(bytes, Utf8(text))) << Utf8(file.name) << " shows " << Utf8(text);
      EXPECT_FALSE(Holds(bytes, Utf16Bytes(text))) << Utf8(file.name) << " shows " << Utf8(text);
    }
    EXPECT_FALSE(Holds(bytes, "kept secret"));
    for (const Bytes& png : pngs) {
      // A stretch of each picture's stored pixels.
      EXPECT_FALSE(Holds(bytes, std::string(png.begin() + png.size() / 2, png.begin() + png.size() / 2 + 32)));
    }
  }
}

TEST_F(Kept, TurningKeepOffInOptionsRemovesTheKeptHistory) {
  StoreSetting(L"Keep History", L"Yes");
  Start();
  for (const Text& text : Numbered(1, 3)) Copy(text);
  Program().Ticks(20);
  ASSERT_TRUE(KeptFolderExists());
  HWND dialog = OpenFromCommandMenu('o', L"Options");
  ASSERT_NE(dialog, nullptr);
  std::optional<ChildControl> keep = FindControl(dialog, L"Button", L"&Keep history when Quorvel ends");
  ASSERT_TRUE(keep.has_value());
  EXPECT_TRUE(IsChecked(keep->hwnd));
  SaveWindowPicture(L"options-keep-history", dialog);
  ClickButton(dialog, L"&Keep history when Quorvel ends");
  ClickButton(dialog, L"&OK");
  ASSERT_TRUE(WaitUntilClosed(dialog, 5000));
  EXPECT_EQ(StoredText(kSettingsKey, L"Keep History"), "No");
  Program().Ticks(20);
  EXPECT_FALSE(KeptFolderExists());
  Restart();
  Menu menu = Program().LeftClickIcon();
  EXPECT_EQ(menu.Shown(), (std::vector<std::string>{"[x] text 03"}))
      << "only what the clipboard still holds";
  Program().Dismiss();
}

TEST_F(Kept, ADamagedFileIsSetAsideAndQuorvelStarts) {
  StoreSetting(L"Keep History", L"Yes");
  WriteKeptFile(L"index.qvh", Bytes{'Q', 'V', 'H', 'I', 1, 0, 0xde, 0xad, 0xbe, 0xef});
  Start();
  EXPECT_EQ(Program().ShownWindow(), nullptr) << Program().DescribeShownWindow();
  EXPECT_TRUE(Program().IconShown());
  std::vector<std::wstring> names;
  for (const KeptFile& f : KeptFiles()) names.push_back(f.name);
  EXPECT_EQ(names, std::vector<std::wstring>{L"index.qvh.unreadable"});
  Copy(u"after the damage");
  Restart();
  Menu menu = Program().LeftClickIcon();
  EXPECT_EQ(menu.Shown(), (std::vector<std::string>{"[x] after the damage"}));
  Program().Dismiss();
  EXPECT_EQ(ReadKeptFile(L"index.qvh.unreadable").size(), 10u) << "never overwritten";
}

// Killed with SIGKILL at random moments while another program copies as fast as it can: every
// start shows copied texts, in the order they were copied, and no message.
TEST_F(Kept, KilledDuringAStormOfCopiesEveryStartShowsCopiedTextsInOrder) {
  StoreSetting(L"Keep History", L"Yes");
  std::mt19937 random(20261213);
  Start();
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE(::testing::Message() << "round " << round);
    std::vector<Text> storm;
    for (int i = 0; i < 400; ++i) {
      char name[32];
      std::snprintf(name, sizeof name, "storm %02d-%03d", round, i);
      storm.push_back(FromUtf8(name));
    }
    std::string failure, copyFailure;
    std::thread copier([&] {
      try {
        OtherProgramCopiesEach(storm);
      } catch (const DriverError& e) {
        copyFailure = e.what();
      }
    });
    Sleep(std::uniform_int_distribution<DWORD>(20, 400)(random));
    try {
      KillWithSigkill(Program());
    } catch (const DriverError& e) {
      failure = e.what();
    }
    copier.join();
    ASSERT_EQ(failure, "");
    ASSERT_EQ(copyFailure, "");

    Menu menu;
    const double starting = Seconds();
    try {
      Start();
      EXPECT_EQ(Program().ShownWindow(), nullptr) << Program().DescribeShownWindow();
      menu = Program().LeftClickIcon();
      Program().Dismiss();
    } catch (const DriverError& e) {
      FAIL() << e.what() << ", " << Seconds() - starting << " s after the start";
    }
    std::string previous;
    for (const MenuLine& line : menu.lines) {
      const std::string text = Utf8(line.text);
      ASSERT_EQ(text.rfind("storm ", 0), 0u) << "not a copied text: " << text;
      EXPECT_LT(previous, text) << "out of the copied order";
      previous = text;
    }
  }
}

}  // namespace
}  // namespace quorvel::e2e
