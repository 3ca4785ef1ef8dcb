#include "startup/registry_value.h"

#include <gtest/gtest.h>

#include <climits>
#include <new>
#include <optional>
#include <ostream>
#include <string>

#include "platform/errors.h"
#include "platform/fake/fake.h"
#include "platform/registry.h"

namespace quorvel {

namespace {

using namespace std::string_literals;

constexpr char kKey[] = "Software\\Quorvel Tests";
constexpr char16_t kName[] = u"Value";
const RegValue kUntouched = Text(u"as the caller left it");

template <class Case>
std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
  return info.param.name;
}

class RegistryValueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fake::Reset();
    Reg().keys[kKey];
    ASSERT_EQ(RegOpenKeyExA(kHkeyCurrentUser, kKey, 0, kKeyQueryValue | kKeySetValue, &key_),
              kErrorSuccess);
  }
  void TearDown() override { RegCloseKey(key_); }

  static fake::Registry& Reg() { return fake::state().registry; }
  static std::optional<fake::StoredValue> Stored() {
    const fake::StoredValue* v = Reg().Get(kKey, "Value");
    return v ? std::optional<fake::StoredValue>(*v) : std::nullopt;
  }
  static void Store(uint32_t type, std::string data) {
    Reg().Set(kKey, "Value", type, std::move(data));
  }

  RegKey key_ = 0;
};

// ---- writing

struct WriteCase {
  const char* name;
  uint32_t type;
  RegValue value;
  std::optional<fake::StoredValue> stored;  // nullopt: nothing written
  int error = 0;
};
void PrintTo(const WriteCase& c, std::ostream* os) { *os << c.name; }

class RegWriteValueTest : public RegistryValueTest,
                          public ::testing::WithParamInterface<WriteCase> {};

TEST_P(RegWriteValueTest, StoresTheConvertedValueOrNothing) {
  const WriteCase& c = GetParam();
  int32_t result = -99;
  try {
    result = RegWriteValue(key_, kName, c.type, c.value);
    EXPECT_EQ(c.error, 0) << "no error raised";
    EXPECT_EQ(result, kErrorSuccess);
  } catch (const RuntimeError& e) {
    EXPECT_EQ(e.number(), c.error);
  }
  EXPECT_EQ(Stored(), c.stored);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RegWriteValueTest,
    ::testing::Values(
        WriteCase{"TextWithItsNul", kRegSz, Text(u"C:\\Tools\\Quorvel.exe"),
                  fake::StoredValue{kRegSz, "C:\\Tools\\Quorvel.exe\0"s}},
        WriteCase{"EmptyTextAsOneNul", kRegSz, Text(), fake::StoredValue{kRegSz, "\0"s}},
        WriteCase{"EmptyHolderAsEmptyText", kRegSz, RegValue(), fake::StoredValue{kRegSz, "\0"s}},
        WriteCase{"NumberAsText", kRegSz, -42, fake::StoredValue{kRegSz, "-42\0"s}},
        WriteCase{"AnsiText", kRegSz, Text(u"Caf\u00e9"), fake::StoredValue{kRegSz, "Caf\xe9\0"s}},
        WriteCase{"NumberAsDword", kRegDword, -1,
                  fake::StoredValue{kRegDword, "\xff\xff\xff\xff"s}},
        WriteCase{"NumericTextAsDword", kRegDword, Text(u" 258 "),
                  fake::StoredValue{kRegDword, "\x02\x01\0\0"s}},
        WriteCase{"FractionToTheEvenNeighbour", kRegDword, Text(u"2.5"),
                  fake::StoredValue{kRegDword, "\x02\0\0\0"s}},
        WriteCase{"EmptyHolderAsZero", kRegDword, RegValue(),
                  fake::StoredValue{kRegDword, "\0\0\0\0"s}},
        WriteCase{"ExpandableTextWritesNothing", kRegExpandSz, Text(u"x"), std::nullopt},
        WriteCase{"BinaryWritesNothing", kRegBinary, Text(u"x"), std::nullopt},
        WriteCase{"MultipleTextsWriteNothing", kRegMultiSz, Text(u"x"), std::nullopt},
        WriteCase{"TextThatIsNoNumber", kRegDword, Text(u"12x"), std::nullopt, kErrTypeMismatch},
        WriteCase{"EmptyTextIsNoNumber", kRegDword, Text(u""), std::nullopt, kErrTypeMismatch},
        WriteCase{"NumberBeyond32Bits", kRegDword, Text(u"2147483648"), std::nullopt,
                  kErrOverflow}),
    CaseName<WriteCase>);

// ---- reading

struct ReadCase {
  const char* name;
  std::optional<fake::StoredValue> stored;  // nullopt: no such value
  int32_t result;
  RegValue expected;
};
void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

class RegReadValueTest : public RegistryValueTest,
                         public ::testing::WithParamInterface<ReadCase> {};

TEST_P(RegReadValueTest, FillsTheHolderOnlyWithWhatItRead) {
  const ReadCase& c = GetParam();
  if (c.stored) Store(c.stored->type, c.stored->data);
  RegValue v = kUntouched;
  EXPECT_EQ(RegReadValue(key_, kName, v), c.result);
  EXPECT_EQ(v, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RegReadValueTest,
    ::testing::Values(
        ReadCase{"NoSuchValue", std::nullopt, kErrorFileNotFound, kUntouched},
        ReadCase{"TextLosesItsNul", fake::StoredValue{kRegSz, "C:\\Tools\\Quorvel.exe\0"s}, 0,
                 Text(u"C:\\Tools\\Quorvel.exe")},
        ReadCase{"TextWithoutNulReadsWhole", fake::StoredValue{kRegSz, "C:\\Tools\\Quorvel.exe"s},
                 0, Text(u"C:\\Tools\\Quorvel.exe")},
        ReadCase{"OneNulIsTheEmptyText", fake::StoredValue{kRegSz, "\0"s}, 0, Text()},
        ReadCase{"SizeZeroLeavesTheHolder", fake::StoredValue{kRegSz, ""s}, 0, kUntouched},
        ReadCase{"AnsiText", fake::StoredValue{kRegSz, "Caf\xe9\0"s}, 0, Text(u"Caf\u00e9")},
        ReadCase{"All32BitsSetIsMinusOne", fake::StoredValue{kRegDword, "\xff\xff\xff\xff"s}, 0,
                 -1},
        ReadCase{"LowestNumber", fake::StoredValue{kRegDword, "\0\0\0\x80"s}, 0, INT32_MIN},
        ReadCase{"OversizedDword", fake::StoredValue{kRegDword, "\1\0\0\0\0\0\0\0"s},
                 kErrorMoreData, kUntouched},
        ReadCase{"ExpandableText", fake::StoredValue{kRegExpandSz, "%TEMP%\\x.exe\0"s},
                 kResultUnsupportedType, kUntouched},
        ReadCase{"MultipleTexts", fake::StoredValue{kRegMultiSz, "a\0b\0\0"s},
                 kResultUnsupportedType, kUntouched},
        ReadCase{"Binary", fake::StoredValue{kRegBinary, "\1\2"s}, kResultUnsupportedType,
                 kUntouched}),
    CaseName<ReadCase>);

TEST_F(RegistryValueTest, ATextWrittenReadsBackUnchanged) {
  for (const RegValue& value :
       {RegValue(Text(u"C:\\Program Files\\Quorvel\\Quorvel.exe")), RegValue(Text()),
        RegValue(Text(u" spaced \u00e9 ")), RegValue(int32_t{-1}), RegValue(int32_t{INT32_MIN}),
        RegValue(int32_t{7})}) {
    SCOPED_TRACE(::testing::PrintToString(value));
    uint32_t type = std::holds_alternative<Text>(value) ? kRegSz : kRegDword;
    ASSERT_EQ(RegWriteValue(key_, kName, type, value), kErrorSuccess);
    RegValue back;
    EXPECT_EQ(RegReadValue(key_, kName, back), kErrorSuccess);
    EXPECT_EQ(back, value);
  }
}

TEST_F(RegistryValueTest, PassesThePlatformsCodesOn) {
  Store(kRegSz, "x\0"s);
  RegKey readOnly = 0;
  RegKey writeOnly = 0;
  ASSERT_EQ(RegOpenKeyExA(kHkeyCurrentUser, kKey, 0, kKeyQueryValue, &readOnly), kErrorSuccess);
  ASSERT_EQ(RegOpenKeyExA(kHkeyCurrentUser, kKey, 0, kKeySetValue, &writeOnly), kErrorSuccess);

  EXPECT_EQ(RegWriteValue(readOnly, kName, kRegSz, Text(u"y")), kErrorAccessDenied);
  EXPECT_EQ(RegWriteValue(0, kName, kRegDword, 1), kErrorInvalidHandle);
  RegValue v = kUntouched;
  EXPECT_EQ(RegReadValue(writeOnly, kName, v), kErrorAccessDenied);
  EXPECT_EQ(RegReadValue(0, kName, v), kErrorInvalidHandle);
  EXPECT_EQ(v, kUntouched);
  Reg().setFails = 1021;
  EXPECT_EQ(RegWriteValue(key_, kName, kRegSz, Text(u"y")), 1021);
  EXPECT_EQ(Stored(), (fake::StoredValue{kRegSz, "x\0"s}));

  RegCloseKey(readOnly);
  RegCloseKey(writeOnly);
}

// Another program changes the value between the size query and the read.
struct ChangeCase {
  const char* name;
  std::optional<std::string> replacement;  // nullopt: deleted
  int32_t result;
  RegValue expected;
};
void PrintTo(const ChangeCase& c, std::ostream* os) { *os << c.name; }

class ChangedBetweenQueriesTest : public RegistryValueTest,
                                  public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(ChangedBetweenQueriesTest, ReadsWhatTheSecondQueryGives) {
  const ChangeCase& c = GetParam();
  Store(kRegSz, "C:\\Program Files\\Quorvel\\Quorvel.exe\0"s);
  Reg().beforeQuery = [&c](const std::string&, bool withData) {
    if (!withData) return;
    if (c.replacement) {
      Store(kRegSz, *c.replacement);
    } else {
      Reg().keys[kKey].erase("Value");
    }
  };
  RegValue v = kUntouched;
  EXPECT_EQ(RegReadValue(key_, kName, v), c.result);
  EXPECT_EQ(v, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ChangedBetweenQueriesTest,
    ::testing::Values(
        ChangeCase{"GrownTextEmptiesTheHolder", "C:\\Program Files\\Quorvel 2\\Quorvel.exe\0"s,
                   kErrorMoreData, RegValue()},
        ChangeCase{"DeletedValueEmptiesTheHolder", std::nullopt, kErrorFileNotFound, RegValue()},
        ChangeCase{"ShrunkTextReadsAsItIsNow", "C:\\Q.exe\0"s, kErrorSuccess, Text(u"C:\\Q.exe")}),
    CaseName<ChangeCase>);

TEST_F(RegistryValueTest, AFailureAfterTheFirstQueryEndsTheReadQuietly) {
  Store(kRegSz, "C:\\Tools\\Quorvel.exe\0"s);
  Reg().beforeQuery = [](const std::string&, bool withData) {
    if (withData) throw std::bad_alloc();
  };
  RegValue v = kUntouched;
  EXPECT_EQ(RegReadValue(key_, kName, v), kErrorSuccess);
  EXPECT_EQ(v, kUntouched);
}

}  // namespace
}  // namespace quorvel
