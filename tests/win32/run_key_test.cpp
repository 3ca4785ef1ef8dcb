// The Run value against the real registry and file system: a program file in a folder chain
// with spaces, long names, a hidden and a system folder. The Run key's value is put back as it
// was found after each test.
#include "startup/run_key.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/win32/app_location_win32.h"
#include "startup/path_forms.h"
#include "win32/scratch.h"

namespace quorvel {
namespace {

using testing::W;

constexpr wchar_t kRunKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr wchar_t kValueName[] = L"Quorvel";

struct RawValue {
  DWORD type;
  std::vector<BYTE> bytes;
  // For example, TextValueWithoutNul keeps two trailing characters here so that they follow the
  // stored text in memory but are never written.
  std::size_t notStored = 0;  // bytes at the end that are there only to follow the stored ones
};

// Returns nullopt when the key or the value is absent. Otherwise `bytes` is cut to the size
// actually read, at most 4096 bytes.
std::optional<RawValue> ReadRaw() {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, kRunKey, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
    return std::nullopt;
  RawValue v{0, std::vector<BYTE>(4096)};
  DWORD size = static_cast<DWORD>(v.bytes.size());
  LONG code = RegQueryValueExW(key, kValueName, nullptr, &v.type, v.bytes.data(), &size);
  RegCloseKey(key);
  if (code != ERROR_SUCCESS) return std::nullopt;
  v.bytes.resize(size);
  return v;
}

void WriteRaw(const std::optional<RawValue>& v) {
  HKEY key = nullptr;
  // An ASSERT in a void function returns from this function only; the caller goes on.
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, kRunKey, 0, KEY_SET_VALUE, &key), ERROR_SUCCESS);
  if (v) {
    RegSetValueExW(key, kValueName, 0, v->type, v->bytes.data(),
                   static_cast<DWORD>(v->bytes.size() - v->notStored));
  } else {
    RegDeleteValueW(key, kValueName);
  }
  RegCloseKey(key);
}

RawValue TextValue(const Text& text) {
  const auto* p = reinterpret_cast<const BYTE*>(text.c_str());
  // The size includes the NUL: for "ab" that is (2 + 1) × 2 = 6 bytes.
  return RawValue{REG_SZ, std::vector<BYTE>(p, p + (text.size() + 1) * sizeof(char16_t))};
}

// As another program may store it: the text alone. Windows adds the NUL when one stands right
// behind the text in memory, so something else stands there.
RawValue TextValueWithoutNul(const Text& text) {
  // For example, for "ab" the bytes are for "ab|" plus a NUL. Dropping the last two characters
  // stores only "ab", and since "|" stands right behind it in memory, Windows finds no NUL to add.
  RawValue v = TextValue(text + u"|");
  v.notStored = 2 * sizeof(char16_t);
  return v;
}

// Returns nullopt when the value is absent or is not REG_SZ. At most one trailing NUL is removed,
// so a value stored with or without its NUL reads the same.
std::optional<Text> StoredText() {
  std::optional<RawValue> v = ReadRaw();
  if (!v || v->type != REG_SZ) return std::nullopt;
  Text text(reinterpret_cast<const char16_t*>(v->bytes.data()), v->bytes.size() / sizeof(char16_t));
  if (!text.empty() && text.back() == u'\0') text.pop_back();
  return text;
}

Text ShortOf(const Text& path) {
  wchar_t buffer[MAX_PATH];
  DWORD n = GetShortPathNameW(W(path), buffer, MAX_PATH);
  // On failure GetShortPathNameW returns 0; when the buffer is too small it returns the size it
  // needs, which is at least MAX_PATH. Both cases give an empty text.
  return n > 0 && n < MAX_PATH ? Text(reinterpret_cast<const char16_t*>(buffer), n) : Text();
}

Text Lower(Text text) {
  // Lowers only ASCII A to Z, by adding 32; every other character stays as it is.
  for (char16_t& c : text) c = (c >= u'A' && c <= u'Z') ? c + 32 : c;
  return text;
}

class RunKeyWine : public ::testing::Test {
 protected:
  void SetUp() override {
    // Read before anything else is touched, so TearDown can write back exactly what was there.
    found_ = ReadRaw();
    folder_.MakeFolder(u"Folder With A Long Name");
    // A hidden folder inside a long-named one, and a system folder inside that, make the chain the
    // program path must pass through.
    folder_.MakeFolder(u"Folder With A Long Name\\Hidden Folder", FILE_ATTRIBUTE_HIDDEN);
    folder_.MakeFolder(u"Folder With A Long Name\\Hidden Folder\\System Folder",
                       FILE_ATTRIBUTE_SYSTEM);
    appFolder_ = folder_.Path() + u"\\Folder With A Long Name\\Hidden Folder\\System Folder";
    // The file's real extension in lower case: the program names itself with ".EXE".
    folder_.MakeFile(
        u"Folder With A Long Name\\Hidden Folder\\System Folder\\Quorvel Start Test.exe");
    program_ = appFolder_ + u"\\Quorvel Start Test.exe";
    // From here on, the program takes itself to run from `appFolder_` under the name "Quorvel
    // Start Test".
    win32::SetAppLocationForTest(appFolder_, u"Quorvel Start Test");
  }
  void TearDown() override {
    win32::SetAppLocationForTest(u"", u"");
    WriteRaw(found_);
    // Only the value's presence is compared: it must be absent again if it was absent, and present
    // if it was present.
    EXPECT_EQ(ReadRaw().has_value(), found_.has_value());
  }

  std::optional<RawValue> found_;
  testing::ScratchFolder folder_{u"Quorvel Startup Tests"};
  Text appFolder_;
  Text program_;
};

TEST_F(RunKeyWine, RegistersReadsBackAsThisProgramAndUnregisters) {
  RegisterStartup();
  // Registering stores the long path in quotes.
  EXPECT_EQ(StoredText(), u"\"" + program_ + u"\"");
  EXPECT_EQ(ReadStartupState(), StartupThisProgram);

  UnregisterStartup();
  // Unregistering deletes the value rather than emptying it.
  EXPECT_FALSE(ReadRaw().has_value());
  EXPECT_EQ(ReadStartupState(), StartupNone);
}

TEST_F(RunKeyWine, StartedThroughItsShortPathItStillWritesTheLongForm) {
  Text shortProgram = ShortOf(program_);
  ASSERT_FALSE(shortProgram.empty());
  ASSERT_NE(shortProgram, program_);
  // Splits the short path into its folder and its file name; the extension is cut off because the
  // program name is passed without it.
  std::size_t slash = shortProgram.rfind(u'\\');
  Text shortName = shortProgram.substr(slash + 1);
  win32::SetAppLocationForTest(shortProgram.substr(0, slash),
                               shortName.substr(0, shortName.rfind(u'.')));

  // LongPathOf must turn the short location the program now sees back into the long path.
  EXPECT_EQ(LongPathOf(OwnExePath()), program_);
  RegisterStartup();
  EXPECT_EQ(StoredText(), u"\"" + program_ + u"\"");
  EXPECT_EQ(ReadStartupState(), StartupThisProgram);
}

TEST_F(RunKeyWine, ClassifiesEachFormOfAValue) {
  Text oldCopy = folder_.Path() + u"\\Quorvel Old Copy.exe";
  // Created and then deleted, so the path has a real spelling but no file behind it.
  folder_.MakeFile(u"Quorvel Old Copy.exe");
  ASSERT_TRUE(DeleteFileW(W(oldCopy)));
  struct {
    const char* name;
    RawValue value;
    StartupState expected;
  } cases[] = {
      {"long form", TextValue(program_), StartupThisProgram},
      {"short form", TextValue(ShortOf(program_)), StartupThisProgram},
      {"lower case", TextValue(Lower(program_)), StartupThisProgram},
      {"quoted", TextValue(u"\"" + program_ + u"\""), StartupThisProgram},
      {"stored without its NUL", TextValueWithoutNul(program_), StartupThisProgram},
      {"deleted old copy", TextValue(oldCopy), StartupOtherProgram},
      {"arguments after the path", TextValue(u"\"" + program_ + u"\" /min"), StartupOtherProgram},
      {"empty", TextValue(u""), StartupNone},
  };
  // If no short form could be made, the "short form" case would hold an empty value; this
  // assertion rules that out.
  ASSERT_FALSE(ShortOf(program_).empty());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case overwrites the same value; TearDown puts back the one that was found.
    WriteRaw(c.value);
    EXPECT_EQ(ReadStartupState(), c.expected);
  }
}

TEST(OwnExePathWine, NamesTheRunningProgramsFile) {
  Text running = win32::ModulePath();
  ASSERT_FALSE(running.empty());
  // Both paths go through their short forms and UpperTrim before the comparison, so differences in
  // spelling or case do not count.
  EXPECT_EQ(UpperTrim(ShortPathOf(OwnExePath())), UpperTrim(ShortPathOf(running)));
}

}  // namespace
}  // namespace quorvel
