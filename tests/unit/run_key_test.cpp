#include "startup/run_key.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <ostream>
#include <string>

#include "platform/errors.h"
#include "platform/fake/fake.h"
#include "platform/file_system.h"
#include "platform/registry.h"

namespace quorvel {

namespace {

using namespace std::string_literals;

template <class Case>
std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
  return info.param.name;
}

const std::string kLong = "C:\\Program Files\\Quorvel Clipboard\\Quorvel.exe";
const std::string kShort = "C:\\PROGRA~1\\QUORVE~1\\QUORVEL.EXE";
const std::string kOther = "C:\\Tools\\Other.exe";
// An existing file whose short form is longer than the 300 characters that it is read into.
const std::string kDeep = [] {
  std::string path = "C:";
  for (int i = 0; i < 40; ++i) path += "\\FOLDER" + std::to_string(10 + i);
  return path + "\\OTHER.EXE";
}();

fake::StoredValue Sz(const std::string& text) { return fake::StoredValue{kRegSz, text + '\0'}; }
fake::Registry& Reg() { return fake::state().registry; }
fake::FileSystem& Files() { return fake::state().files; }

class RunKeyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fake::Reset();
    fake::FileSystem& fs = Files();
    fs.AddFile(FromAnsi(kLong));
    fs.AddFile(FromAnsi(kOther));
    fs.AddFile(FromAnsi(kDeep));
    fs.appFolder = u"C:\\Program Files\\Quorvel Clipboard";
    fs.exeName = u"Quorvel";
  }
  // No key handle outlives an operation, whatever happened in it.
  void TearDown() override { EXPECT_TRUE(Reg().open.empty()); }

  static std::optional<fake::StoredValue> Run() {
    const fake::StoredValue* v = Reg().Get(kRunKeyPath, "Quorvel");
    return v ? std::optional<fake::StoredValue>(*v) : std::nullopt;
  }
  static void SetRun(const fake::StoredValue& v) {
    Reg().Set(kRunKeyPath, "Quorvel", v.type, v.data);
  }
};

struct StateCase {
  const char* name;
  std::optional<fake::StoredValue> stored;  // nullopt: no value
  StartupState expected;
};
void PrintTo(const StateCase& c, std::ostream* os) { *os << c.name; }

class ReadStartupStateTest : public RunKeyTest, public ::testing::WithParamInterface<StateCase> {};

TEST_P(ReadStartupStateTest, ClassifiesTheRunValue) {
  if (GetParam().stored) SetRun(*GetParam().stored);
  EXPECT_EQ(ReadStartupState(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReadStartupStateTest,
    ::testing::Values(
        StateCase{"NoValue", std::nullopt, StartupNone},
        StateCase{"EmptyText", Sz(""), StartupNone},
        StateCase{"TextOfSizeZero", fake::StoredValue{kRegSz, ""}, StartupNone},
        StateCase{"LongForm", Sz(kLong), StartupThisProgram},
        StateCase{"QuotedLongForm", Sz('"' + kLong + '"'), StartupThisProgram},
        StateCase{"QuotedWithSpacesBehind", Sz('"' + kLong + "\"   "), StartupThisProgram},
        StateCase{"ShortForm", Sz(kShort), StartupThisProgram},
        StateCase{"LowerCase", Sz("c:\\program files\\quorvel clipboard\\quorvel.exe"),
                  StartupThisProgram},
        StateCase{"StoredWithoutNul", fake::StoredValue{kRegSz, kLong}, StartupThisProgram},
        StateCase{"DeletedOldCopy", Sz("C:\\Old Tools\\Quorvel.exe"), StartupOtherProgram},
        StateCase{"AnotherProgram", Sz(kOther), StartupOtherProgram},
        StateCase{"ArgumentsAfterThePath", Sz(kLong + " /min"), StartupOtherProgram},
        StateCase{"ArgumentsAfterTheQuotedPath", Sz('"' + kLong + "\" /min"), StartupOtherProgram},
        StateCase{"LoneQuote", Sz('"' + kLong), StartupOtherProgram},
        StateCase{"EmptyQuotes", Sz("\"\""), StartupOtherProgram},
        StateCase{"NoPath", Sz("start me"), StartupOtherProgram},
        // The short form does not fit its buffer, which stays empty: an empty form.
        StateCase{"ShortFormBeyondTheBuffer", Sz(kDeep), StartupNone},
        StateCase{"ExpandableText", fake::StoredValue{kRegExpandSz, kLong + '\0'}, StartupNone},
        StateCase{"Number", fake::StoredValue{kRegDword, "\1\0\0\0"s}, StartupNone}),
    CaseName<StateCase>);

TEST_F(RunKeyTest, OwnExePathJoinsFolderNameAndUpperCaseExtension) {
  struct {
    Text folder, name, expected;
  } cases[] = {{u"C:\\Tools", u"Quorvel", u"C:\\Tools\\Quorvel.EXE"},
               {u"C:\\", u"quorvel", u"C:\\quorvel.EXE"},
               {u"C:\\Tools\\", u"Quorvel", u"C:\\Tools\\Quorvel.EXE"}};
  for (const auto& c : cases) {
    Files().appFolder = c.folder;
    Files().exeName = c.name;
    EXPECT_EQ(OwnExePath(), c.expected);
  }
}

TEST_F(RunKeyTest, RegisterWritesTheQuotedLongFormOverAnyValue) {
  // Started through its short path, with its name reported in capitals.
  Files().appFolder = u"C:\\PROGRA~1\\QUORVE~1";
  Files().exeName = u"QUORVEL";
  SetRun(Sz(kOther));
  RegisterStartup();
  EXPECT_EQ(Run(), Sz('"' + kLong + '"'));
  EXPECT_EQ(ReadStartupState(), StartupThisProgram);
}

TEST_F(RunKeyTest, UnregisterDeletesOnlyOurValue) {
  Reg().Set(kRunKeyPath, "Other", kRegSz, kOther + '\0');
  RegisterStartup();
  UnregisterStartup();
  EXPECT_EQ(Run(), std::nullopt);
  EXPECT_EQ(ReadStartupState(), StartupNone);
  UnregisterStartup();  // again, with nothing to delete
  EXPECT_EQ(Run(), std::nullopt);
  EXPECT_NE(Reg().Get(kRunKeyPath, "Other"), nullptr);
}

// The program's own file cannot be named: nothing is written, no error, and no value matches.
struct NoOwnFileCase {
  const char* name;
  std::function<void()> arrange;
};
void PrintTo(const NoOwnFileCase& c, std::ostream* os) { *os << c.name; }

class NoOwnFileTest : public RunKeyTest, public ::testing::WithParamInterface<NoOwnFileCase> {};

TEST_P(NoOwnFileTest, WritesNothingAndMatchesNothing) {
  GetParam().arrange();
  RegisterStartup();
  EXPECT_EQ(Run(), std::nullopt);
  SetRun(Sz(kOther));
  RegisterStartup();
  EXPECT_EQ(Run(), Sz(kOther));
  EXPECT_EQ(ReadStartupState(), StartupOtherProgram);
  // An empty own form must not pass for an empty value.
  SetRun(Sz(""));
  EXPECT_EQ(ReadStartupState(), StartupNone);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NoOwnFileTest,
    ::testing::Values(NoOwnFileCase{"ExtensionIsNotExe",
                                    [] {
                                      Files().Remove(FromAnsi(kLong));
                                      Files().AddFile(
                                          u"C:\\Program Files\\Quorvel Clipboard\\Quorvel.bin");
                                    }},
                      NoOwnFileCase{"DriveNotReady",
                                    [] {
                                      Files().AddFile(u"D:\\Quorvel.exe");
                                      Files().drivesNotReady.insert(u'D');
                                      Files().appFolder = u"D:\\";
                                    }},
                      NoOwnFileCase{"NetworkShare",
                                    [] { Files().appFolder = u"\\\\server\\share"; }}),
    CaseName<NoOwnFileCase>);

// Registry failures are silent and change nothing; the Run key is never created.
struct RegistryFailureCase {
  const char* name;
  std::function<void()> arrange;
};
void PrintTo(const RegistryFailureCase& c, std::ostream* os) { *os << c.name; }

class RegistryFailureTest : public RunKeyTest,
                            public ::testing::WithParamInterface<RegistryFailureCase> {};

TEST_P(RegistryFailureTest, ChangesNothingAndReportsNothing) {
  SetRun(Sz(kOther));
  GetParam().arrange();
  std::optional<fake::StoredValue> before = Run();
  EXPECT_NO_THROW(RegisterStartup());
  EXPECT_NO_THROW(UnregisterStartup());
  EXPECT_EQ(Run(), before);
  EXPECT_EQ(Reg().keys.count(kRunKeyPath), before ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RegistryFailureTest,
    ::testing::Values(RegistryFailureCase{"NoRunKey", [] { Reg().keys.erase(kRunKeyPath); }},
                      RegistryFailureCase{"KeyCannotBeOpened",
                                          [] { Reg().openFails[kRunKeyPath] = kErrorAccessDenied; }},
                      RegistryFailureCase{"WriteAndDeleteFail",
                                          [] {
                                            Reg().setFails = kErrorAccessDenied;
                                            Reg().deleteFails = kErrorAccessDenied;
                                          }}),
    CaseName<RegistryFailureCase>);

TEST_F(RunKeyTest, AnUnreadableRunKeyReadsAsNone) {
  SetRun(Sz(kLong));
  Reg().openFails[kRunKeyPath] = kErrorAccessDenied;
  EXPECT_EQ(ReadStartupState(), StartupNone);
}

}  // namespace
}  // namespace quorvel
