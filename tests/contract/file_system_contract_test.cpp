// The short-path call and the directory lookup as the path forms rely on them, against the fake
// and against the real file system alike.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "contract/file_system_harness.h"
#include "platform/file_system.h"

namespace quorvel {
namespace {

constexpr int32_t kAnyEntry = kAttrDirectory + kAttrSystem + kAttrHidden;

class FileSystemContract : public ::testing::Test {
 protected:
  void SetUp() override {
    root_.MakeFolder(u"Folder With A Long Name");
    root_.MakeFolder(u"Folder With A Long Name\\Hidden Folder", kAttrHidden);
    root_.MakeFolder(u"Folder With A Long Name\\Hidden Folder\\System Folder", kAttrSystem);
    root_.MakeFile(u"Folder With A Long Name\\Hidden Folder\\System Folder\\Program File.exe");
    root_.MakeFile(u"Folder With A Long Name\\Hidden File.txt", kAttrHidden);
    root_.MakeFile(u"plain.txt");
  }
  Text At(const Text& relative) const { return root_.Path() + u"\\" + relative; }

  // The short form, or nullopt-like empty text when the call gives 0.
  static Text Short(const Text& path) {
    char buffer[300];
    uint32_t n = GetShortPathNameA(ToAnsi(path).c_str(), buffer, sizeof buffer);
    if (n == 0 || n >= sizeof buffer) return Text();
    EXPECT_EQ(std::strlen(buffer), n);
    return FromAnsi(buffer);
  }

  harness::ScratchFolder root_;
};

TEST_F(FileSystemContract, TheLookupGivesTheStoredNameForAnyFormOfThePath) {
  const Text program =
      At(u"Folder With A Long Name\\Hidden Folder\\System Folder\\Program File.exe");
  Text shortForm = Short(program);
  ASSERT_FALSE(shortForm.empty());
  Text upper = program;
  for (char16_t& c : upper) c = (c >= u'a' && c <= u'z') ? c - 32 : c;
  for (const Text& form : {program, shortForm, upper}) {
    SCOPED_TRACE(ToUtf8(form));
    EXPECT_EQ(FindEntryName(form, kAnyEntry), u"Program File.exe");
  }
  EXPECT_EQ(FindEntryName(Short(At(u"Folder With A Long Name\\Hidden Folder")), kAnyEntry),
            u"Hidden Folder");
}

TEST_F(FileSystemContract, TheMaskDecidesWhichKindsOfEntryMatch) {
  struct {
    const char16_t* relative;
    int32_t mask;
    bool found;
  } cases[] = {
      {u"plain.txt", kAttrNormal, true},
      {u"Folder With A Long Name", kAttrNormal, false},
      {u"Folder With A Long Name", kAttrDirectory, true},
      {u"Folder With A Long Name\\Hidden Folder", kAttrDirectory, false},
      {u"Folder With A Long Name\\Hidden Folder", kAttrDirectory + kAttrHidden, true},
      {u"Folder With A Long Name\\Hidden Folder\\System Folder", kAttrDirectory + kAttrHidden,
       false},
      {u"Folder With A Long Name\\Hidden Folder\\System Folder", kAnyEntry, true},
      {u"Folder With A Long Name\\Hidden File.txt", kAttrSystem, false},
      {u"Folder With A Long Name\\Hidden File.txt", kAttrHidden, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(ToUtf8(c.relative) + " mask " + std::to_string(c.mask));
    Text name = Text(c.relative).substr(Text(c.relative).rfind(u'\\') + 1);
    EXPECT_EQ(FindEntryName(At(c.relative), c.mask), c.found ? name : Text());
  }
}

TEST_F(FileSystemContract, NothingMatchesAPathThatNamesNoSingleEntry) {
  for (const Text& path :
       {At(u"No Such File.exe"), At(u"No Such Folder\\plain.txt"), At(u"Folder With A Long Name\\"),
        root_.Path().substr(0, 3), At(u"*.txt"), At(u"plain.tx?"), Text()}) {
    SCOPED_TRACE(ToUtf8(path));
    EXPECT_EQ(FindEntryName(path, kAnyEntry), u"");
  }
}

TEST_F(FileSystemContract, TheShortFormIsNulEndedAndMadeOfShortNames) {
  const Text program =
      At(u"Folder With A Long Name\\Hidden Folder\\System Folder\\Program File.exe");
  Text shortForm = Short(program);
  ASSERT_FALSE(shortForm.empty());
  EXPECT_EQ(shortForm.find(u' '), Text::npos) << ToUtf8(shortForm);
  // A component that is a valid short name already comes back as given.
  Text plain = Short(At(u"plain.txt"));
  EXPECT_EQ(plain.substr(plain.rfind(u'\\') + 1), u"plain.txt");

  // Too small a buffer: the size needed with the NUL, and the buffer as it was.
  char small[4] = {'k', 'e', 'p', 't'};
  EXPECT_EQ(GetShortPathNameA(ToAnsi(program).c_str(), small, sizeof small),
            ToAnsi(shortForm).size() + 1);
  EXPECT_EQ(std::string(small, 4), "kept");
}

TEST_F(FileSystemContract, NoShortFormForWhatNamesNothing) {
  for (const Text& path : {At(u"No Such File.exe"), Text(), u"\"" + At(u"plain.txt") + u"\"",
                           At(u"plain.txt") + u" /min"}) {
    SCOPED_TRACE(ToUtf8(path));
    char buffer[300] = {};
    EXPECT_EQ(GetShortPathNameA(ToAnsi(path).c_str(), buffer, sizeof buffer), 0u);
  }
}

}  // namespace
}  // namespace quorvel
