// The history and pins kept between runs, as the program does it: nothing on the disk unless
// something is to be kept, the history back in order after a restart, the setting's changes.
#include <gtest/gtest.h>

#include "history/history_entries.h"
#include "history/kept_history.h"
#include "history/pins.h"
#include "program_fixture.h"

namespace quorvel::testing {
namespace {

const Text kFolder = u"C:\\Users\\Test User\\AppData\\Local\\Quorvel";

class KeptHistoryTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    ResetProgramState();
    StartUp();
  }
  // Quorvel ends (what it handed over is written, as Exit does) and starts again.
  static void Restart() {
    FinishSaving();
    ResetProgramState();
    StartUp();
  }
  static void TurnKeep(bool on) {
    ChooseOptions([on](Form& form) {
      if ((form["chkKeep"].Value() == kChecked) != on) fake::Click(form, "chkKeep");
      fake::Click(form, "cmdOK");
    });
  }
  static bool FolderExists() { return fake::state().dataFiles.folders.count(kFolder) != 0; }
  static std::vector<Text> CopyNumbered(int count) {
    std::vector<Text> texts;
    for (int i = 1; i <= count; ++i) {
      texts.push_back(u"text " + FromUtf8(std::to_string(i)));
      Copy(texts.back());
    }
    return texts;
  }
};

TEST_F(KeptHistoryTest, WithNothingToKeepNoFileOrFolderIsMade) {
  CopyNumbered(30);
  TurnKeep(false);  // an OK with the box as it was
  Restart();
  CopyNumbered(3);
  FinishSaving();
  EXPECT_TRUE(Texts().size() == 3u);
  EXPECT_FALSE(FolderExists());
  EXPECT_EQ(fake::state().dataFiles.steps, 0) << "not a single write";
  EXPECT_EQ(StoredSetting(kKeepHistoryKey), u"No");
}

TEST_F(KeptHistoryTest, AKeptHistoryComesBackInOrderWithTheNewestCheckedOnlyWhenOnTheClipboard) {
  TurnKeep(true);
  EXPECT_EQ(StoredSetting(kKeepHistoryKey), u"Yes");
  std::vector<Text> copied = CopyNumbered(30);
  Copy(u"text 12");  // moved to the newest place
  copied.erase(copied.begin() + 11);
  copied.push_back(u"text 12");
  const std::vector<Text> expected(copied.end() - 25, copied.end());
  Restart();
  EXPECT_EQ(Texts(), expected);
  EXPECT_FALSE(Entries().back().checked) << "not before a tick has looked at the clipboard";
  EXPECT_EQ(Tip(), "text 12");
  const uint64_t written = fake::state().dataFiles.bytesWritten;
  fake::TickTimer();
  EXPECT_TRUE(Entries().back().checked) << "the clipboard still holds the newest";
  FinishSaving();
  EXPECT_EQ(fake::state().dataFiles.bytesWritten, written) << "nothing written again at start";

  // With the clipboard holding something else at the next start, the newest stays unchecked.
  fake::CopyNonText();
  Restart();
  fake::TickTimer();
  EXPECT_EQ(Texts(), expected);
  EXPECT_FALSE(Entries().back().checked);
}

TEST_F(KeptHistoryTest, TurningItOffRemovesTheKeptHistoryAndTurningItOnKeepsTheCurrentOne) {
  TurnKeep(true);
  CopyNumbered(3);
  FinishSaving();
  ASSERT_TRUE(FolderExists());
  TurnKeep(false);
  FinishSaving();
  EXPECT_FALSE(FolderExists());
  EXPECT_EQ(Texts().size(), 3u) << "this run's history stays in memory";

  TurnKeep(true);  // what is in memory now is kept from now on, without a new copy
  Restart();
  EXPECT_EQ(Texts().size(), 3u);
}

TEST_F(KeptHistoryTest, AHistoryKeptWhileTheSettingWasOnGoesWhenItStartsOff) {
  TurnKeep(true);
  CopyNumbered(2);
  FinishSaving();
  StoreSetting(kKeepHistoryKey, u"No");  // changed by hand between runs
  Restart();
  FinishSaving();
  EXPECT_TRUE(Texts().empty());
  EXPECT_FALSE(FolderExists());
}

TEST_F(KeptHistoryTest, TheEndOfTheSessionWritesWhatChanged) {
  TurnKeep(true);
  CopyNumbered(2);
  fake::QueryEndSession();  // no FinishSaving of the test's own: the program waits for the writer
  EXPECT_EQ(fake::state().dataFiles.NamesIn(kFolder).size(), 3u);
  ResetProgramState();
  StartUp();
  EXPECT_EQ(Texts(), (std::vector<Text>{u"text 1", u"text 2"}));
}

std::vector<Text> PinnedTexts() {
  std::vector<Text> out;
  for (const EntryValue& e : CurrentEntries().pinned) out.push_back(e.text.get());
  return out;
}

TEST_F(KeptHistoryTest, PinsComeBackWithoutTheSettingAndNoFileHoldsTheRest) {
  CopyNumbered(5);
  PinEntry(4);  // text 4
  PinEntry(1);  // text 1
  fake::TickTimer();
  Copy(u"secret after the pins");
  Restart();
  fake::TickTimer();
  EXPECT_EQ(PinnedTexts(), (std::vector<Text>{u"text 4", u"text 1"}));
  EXPECT_EQ(Texts(), std::vector<Text>{u"secret after the pins"})
      << "only what the clipboard still holds, recorded again by the first tick";
  const std::vector<Text> names = fake::state().dataFiles.NamesIn(kFolder);
  EXPECT_EQ(names.size(), 3u) << "two pins and the index";
  for (const auto& [path, bytes] : fake::state().dataFiles.files) {
    const std::string content(bytes.begin(), bytes.end());
    for (TextView text : {u"text 2", u"text 3", u"text 5", u"secret after the pins"}) {
      EXPECT_EQ(content.find(ToUtf8(Text(text))), std::string::npos);
    }
  }
  // The files read back hold the pins alone.
  HistoryStore store(kFolder);
  LoadedStore loaded = store.Load(/*keepHistory=*/false);
  EXPECT_EQ(loaded.pinned.size(), 2u);
  EXPECT_TRUE(loaded.history.empty());

  // Unpinned and deleted, nothing is left to keep, and nothing is left on the disk.
  UnpinEntry(1);
  DeletePinnedEntry(1);
  FinishSaving();
  EXPECT_FALSE(FolderExists());
  Restart();
  EXPECT_TRUE(PinnedTexts().empty());
}

TEST_F(KeptHistoryTest, PinsAndAKeptHistoryComeBackTogether) {
  TurnKeep(true);
  CopyNumbered(4);
  PinEntry(2);  // text 2
  fake::TickTimer();
  Restart();
  EXPECT_EQ(PinnedTexts(), std::vector<Text>{u"text 2"});
  EXPECT_EQ(Texts(), (std::vector<Text>{u"text 1", u"text 3", u"text 4"}));
  TurnKeep(false);  // the history's files go, the pin's stays
  Restart();
  fake::TickTimer();
  EXPECT_EQ(PinnedTexts(), std::vector<Text>{u"text 2"});
  EXPECT_EQ(Texts(), std::vector<Text>{u"text 4"});
}

TEST_F(KeptHistoryTest, ADamagedStoreIsSetAsideAndQuorvelStartsEmpty) {
  TurnKeep(true);
  CopyNumbered(2);
  FinishSaving();
  for (auto& [path, bytes] : fake::state().dataFiles.files) bytes.assign(bytes.size(), 0xEE);
  Restart();
  EXPECT_TRUE(Texts().empty());
  EXPECT_TRUE(fake::state().msgBoxes.empty());
  EXPECT_TRUE(fake::state().unhandledErrors.empty());
  for (const Text& name : fake::state().dataFiles.NamesIn(kFolder)) {
    EXPECT_NE(name.find(u".damaged"), Text::npos) << ToUtf8(name);
  }
  Copy(u"after");
  Restart();
  EXPECT_EQ(Texts(), std::vector<Text>{u"after"});
}

}  // namespace
}  // namespace quorvel::testing
