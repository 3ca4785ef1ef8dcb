#include "startup/path_forms.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <vector>

#include "platform/errors.h"
#include "platform/fake/fake.h"
#include "platform/file_system.h"

namespace quorvel {
namespace {

template <class Case>
std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
  return info.param.name;
}

// ---- pure text forms

struct TextCase {
  const char* name;
  Text input;
  Text expected;
};
void PrintTo(const TextCase& c, std::ostream* os) {
  *os << c.name << " \"" << ToUtf8(c.input) << '"';
}

class AddBackslashTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(AddBackslashTest, EndsInOneSeparator) {
  EXPECT_EQ(AddBackslash(GetParam().input), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AddBackslashTest,
    ::testing::Values(TextCase{"Empty", u"", u"\\"}, TextCase{"SpacesOnly", u"   ", u"\\"},
                      TextCase{"Root", u"C:\\", u"C:\\"},
                      TextCase{"Folder", u"C:\\DIR", u"C:\\DIR\\"},
                      TextCase{"TrailingSpacesGo", u"C:\\DIR   ", u"C:\\DIR\\"},
                      TextCase{"LeadingSpacesStay", u"  C:\\DIR", u"  C:\\DIR\\"},
                      TextCase{"SpacedSeparatorUnchanged", u"  C:\\DIR\\  ", u"  C:\\DIR\\  "},
                      TextCase{"TabIsNoSpace", u"C:\\DIR\t", u"C:\\DIR\t\\"}),
    CaseName<TextCase>);

class TrimAtNullTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(TrimAtNullTest, KeepsWhatStandsBeforeTheFirstNul) {
  EXPECT_EQ(TrimAtNull(GetParam().input), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TrimAtNullTest,
    ::testing::Values(TextCase{"NoNul", u"C:\\DIR", u"C:\\DIR"},
                      TextCase{"NulFirst", Text(u"\0abc", 4), u""},
                      TextCase{"ShortPathInBuffer", Text(u"C:\\PROGRA~1\\X.EXE") + Text(283, u'\0'),
                               u"C:\\PROGRA~1\\X.EXE"},
                      TextCase{"LongTextWithoutNul", Text(40000, u'x'), Text(40000, u'x')}),
    CaseName<TextCase>);

TEST(TrimAtNull, APositionPast32767Overflows) {
  Text text(32766, u'x');
  EXPECT_EQ(TrimAtNull(text + u'\0'), text);
  try {
    TrimAtNull(text + u'x' + u'\0');
    FAIL() << "no error";
  } catch (const RuntimeError& e) {
    EXPECT_EQ(e.number(), kErrOverflow);
  }
}

class UpperTrimTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(UpperTrimTest, TrimsSpacesAndUpperCases) {
  EXPECT_EQ(UpperTrim(GetParam().input), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UpperTrimTest,
    ::testing::Values(
        TextCase{"Path", u"  c:\\Dir\\x.exe  ", u"C:\\DIR\\X.EXE"},
        TextCase{"TabsStay", u"\tc:\\x\t ", u"\tC:\\X\t"},
        TextCase{"Western", u"c:\\caf\u00e9\\\u00ff\u00f7", u"C:\\CAF\u00c9\\\u0178\u00f7"},
        TextCase{"CentralEuropean", u"\u0161\u017e\u0142\u0148", u"\u0160\u017d\u0141\u0147"},
        TextCase{"GreekAndCyrillic", u"\u03b1\u03c9\u0430\u044f\u0451",
                 u"\u0391\u03a9\u0410\u042f\u0401"}),
    CaseName<TextCase>);

// ---- forms that ask the file system

class FileSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fake::Reset();
    fake::FileSystem& fs = Files();
    fs.AddFile(u"C:\\Program Files\\Quorvel Clipboard\\Quorvel.exe");
    fs.AddFolder(u"C:\\Program Files\\Hidden Stuff", kAttrHidden);
    fs.AddFile(u"C:\\Program Files\\Hidden Stuff\\App.exe", kAttrHidden | kAttrSystem);
    fs.AddFolder(u"C:\\System Folder", kAttrSystem | kAttrHidden);
    fs.AddFile(u"C:\\System Folder\\Tool.exe");
    fs.AddFile(u"D:\\App.exe");
    fs.drivesNotReady.insert(u'D');
  }
  static fake::FileSystem& Files() { return fake::state().files; }
};

// A row either gives a text or fails with an error number.
struct PathCase {
  const char* name;
  Text input;
  Text expected;
  int error = 0;
  std::vector<Text> lookups = {};
};
void PrintTo(const PathCase& c, std::ostream* os) {
  *os << c.name << " \"" << ToUtf8(c.input) << '"';
}

Text Deep(int components) {
  Text path = u"C:";
  for (int i = 0; i < components; ++i) path += u"\\Folder Number " + FromUtf8(std::to_string(i));
  return path;
}

class ShortPathOfTest : public FileSystemTest, public ::testing::WithParamInterface<PathCase> {};

TEST_P(ShortPathOfTest, GivesTheSystemsShortFormOrFileNotFound) {
  const PathCase& c = GetParam();
  // Longer than the 300-character buffer in its short form, too.
  Files().AddFolder(Deep(40));
  if (c.error != 0) {
    try {
      ShortPathOf(c.input);
      FAIL() << "no error";
    } catch (const RuntimeError& e) {
      EXPECT_EQ(e.number(), c.error);
    }
    return;
  }
  Text got = ShortPathOf(c.input);
  EXPECT_EQ(got, c.expected);
  EXPECT_EQ(got.find(u'\0'), Text::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ShortPathOfTest,
    ::testing::Values(
        PathCase{"LongForm", u"C:\\Program Files\\Quorvel Clipboard\\Quorvel.exe",
                 u"C:\\PROGRA~1\\QUORVE~1\\Quorvel.exe"},
        PathCase{"AnyCaseKeepsValidShortNamesAsGiven", u"c:\\program files\\QUORVE~1\\quorvel.EXE",
                 u"c:\\PROGRA~1\\QUORVE~1\\quorvel.EXE"},
        PathCase{"Folder", u"C:\\System Folder", u"C:\\SYSTEM~1"},
        PathCase{"BeyondTheBufferGivesEmpty", Deep(40), u""},
        PathCase{"Missing", u"C:\\Program Files\\Quorvel Clipboard\\Old.exe", u"",
                 kErrFileNotFound},
        PathCase{"Empty", u"", u"", kErrFileNotFound},
        PathCase{"Quoted", u"\"C:\\System Folder\\Tool.exe\"", u"", kErrFileNotFound},
        PathCase{"WithArguments", u"C:\\System Folder\\Tool.exe /min", u"", kErrFileNotFound}),
    CaseName<PathCase>);

class LongPathOfTest : public FileSystemTest, public ::testing::WithParamInterface<PathCase> {};

TEST_P(LongPathOfTest, SpellsEachComponentAsStored) {
  const PathCase& c = GetParam();
  if (c.error != 0) {
    try {
      LongPathOf(c.input);
      FAIL() << "no error";
    } catch (const RuntimeError& e) {
      EXPECT_EQ(e.number(), c.error);
    }
  } else {
    EXPECT_EQ(LongPathOf(c.input), c.expected);
  }
  std::vector<Text> looked;
  for (const auto& lookup : Files().lookups) {
    looked.push_back(lookup.path);
    EXPECT_EQ(lookup.mask, kAttrDirectory + kAttrSystem + kAttrHidden);
  }
  EXPECT_EQ(looked, c.lookups);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LongPathOfTest,
    ::testing::Values(
        PathCase{
            "ShortForm",
            u"C:\\PROGRA~1\\QUORVE~1\\QUORVEL.EXE",
            u"C:\\Program Files\\Quorvel Clipboard\\Quorvel.exe",
            0,
            {u"C:\\PROGRA~1", u"C:\\PROGRA~1\\QUORVE~1", u"C:\\PROGRA~1\\QUORVE~1\\QUORVEL.EXE"}},
        PathCase{"AnyCaseKeepsTheDrivesCase",
                 u"c:\\program files\\quorvel clipboard\\QUORVEL.EXE",
                 u"c:\\Program Files\\Quorvel Clipboard\\Quorvel.exe",
                 0,
                 {u"c:\\program files", u"c:\\program files\\quorvel clipboard",
                  u"c:\\program files\\quorvel clipboard\\QUORVEL.EXE"}},
        PathCase{"HiddenFolderAndSystemFile",
                 u"C:\\PROGRA~1\\HIDDEN~1\\APP.EXE",
                 u"C:\\Program Files\\Hidden Stuff\\App.exe",
                 0,
                 {u"C:\\PROGRA~1", u"C:\\PROGRA~1\\HIDDEN~1", u"C:\\PROGRA~1\\HIDDEN~1\\APP.EXE"}},
        PathCase{"SystemFolder",
                 u"C:\\SYSTEM~1\\tool.exe",
                 u"C:\\System Folder\\Tool.exe",
                 0,
                 {u"C:\\SYSTEM~1", u"C:\\SYSTEM~1\\tool.exe"}},
        PathCase{"MissingLastComponent",
                 u"C:\\Program Files\\Old.exe",
                 u"",
                 0,
                 {u"C:\\Program Files", u"C:\\Program Files\\Old.exe"}},
        PathCase{"MissingFolderStopsTheLookups",
                 u"C:\\Nowhere\\Program Files\\Quorvel.exe",
                 u"",
                 0,
                 {u"C:\\Nowhere"}},
        PathCase{"DriveOnly", u"C:", u"C:"}, PathCase{"Empty", u"", u"\\"},
        PathCase{"TrailingSeparator",
                 u"C:\\Program Files\\",
                 u"",
                 0,
                 {u"C:\\Program Files", u"C:\\Program Files\\"}},
        PathCase{"Root", u"C:\\", u"", 0, {u"C:\\"}},
        PathCase{"UncStopsAtTheServer", u"\\\\server\\share\\Quorvel.exe", u"", 0, {u"\\\\server"}},
        PathCase{"DriveNotReady", u"D:\\App.exe", u"", kErrDiskNotReady, {u"D:\\App.exe"}},
        PathCase{"SeparatorPast32767", u"C:\\" + Text(32800, u'x') + u"\\Quorvel.exe", u"",
                 kErrOverflow}),
    CaseName<PathCase>);

}  // namespace
}  // namespace quorvel
