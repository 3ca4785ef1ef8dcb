// The registry's single-byte value calls as the program relies on them: sizes, result codes
// and the stored forms, against the fake and against the real registry alike.
#include <gtest/gtest.h>

#include <string>

#include "contract/file_system_harness.h"
#include "platform/registry.h"

namespace quorvel {
namespace {

using namespace std::string_literals;

class RegistryContract : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(
        RegOpenKeyExA(kHkeyCurrentUser, scratch_.Path(), 0, kKeyQueryValue | kKeySetValue, &key_),
        kErrorSuccess);
    ASSERT_NE(key_, 0u);
  }
  void TearDown() override { EXPECT_EQ(RegCloseKey(key_), kErrorSuccess); }

  int32_t Put(const char* name, uint32_t type, const std::string& data) {
    return RegSetValueExA(key_, name, 0, type, reinterpret_cast<const uint8_t*>(data.data()),
                          static_cast<uint32_t>(data.size()));
  }

  struct Answer {
    int32_t code;
    uint32_t type;
    uint32_t size;
    std::string data;
  };
  // With `bufferSize` < 0: the size query, without a buffer.
  Answer Query(const char* name, int bufferSize = -1) { return QueryOn(key_, name, bufferSize); }
  static Answer QueryOn(RegKey key, const char* name, int bufferSize = -1) {
    Answer a{0, 99, 0, {}};
    if (bufferSize < 0) {
      a.code = RegQueryValueExA(key, name, nullptr, &a.type, nullptr, &a.size);
    } else {
      std::string buffer(static_cast<std::size_t>(bufferSize), '\x7f');
      a.size = static_cast<uint32_t>(bufferSize);
      a.code = RegQueryValueExA(key, name, nullptr, &a.type,
                                reinterpret_cast<uint8_t*>(buffer.data()), &a.size);
      if (a.code == kErrorSuccess) a.data = buffer.substr(0, a.size);
    }
    return a;
  }

  harness::ScratchKey scratch_;
  RegKey key_ = 0;
};

TEST_F(RegistryContract, ValuesComeBackAsStoredWithTheirTypeAndSize) {
  struct {
    uint32_t type;
    std::string data;
  } cases[] = {{kRegSz, "C:\\Program Files\\Quorvel\\Quorvel.exe\0"s},
               {kRegSz, "\0"s},
               {kRegSz, ""s},
               {kRegSz, "Caf\xe9\0"s},
               {kRegDword, "\xff\xff\xff\xff"s},
               {kRegExpandSz, "%TEMP%\\x.exe\0"s},
               {kRegBinary, "\1\2\3"s}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.data));
    ASSERT_EQ(Put("Value", c.type, c.data), kErrorSuccess);
    Answer size = Query("Value");
    EXPECT_EQ(size.code, kErrorSuccess);
    EXPECT_EQ(size.type, c.type);
    EXPECT_EQ(size.size, c.data.size());
    Answer read = Query("Value", static_cast<int>(c.data.size()));
    EXPECT_EQ(read.code, kErrorSuccess);
    EXPECT_EQ(read.data, c.data);
  }
}

TEST_F(RegistryContract, ATextIsStoredWithoutItsNulOnlyWhenNoNulFollowsIt) {
  // The size leaves the NUL out; the system counts it in when it stands right behind the text.
  const std::string text = "C:\\Tools\\Quorvel.exe";
  ASSERT_EQ(Put("Value", kRegSz, text), kErrorSuccess);
  EXPECT_EQ(Query("Value", 64).data, text + '\0');
  // Followed by something else, it is stored as it was given.
  const std::string followed = text + "|more";
  ASSERT_EQ(
      RegSetValueExA(key_, "Value", 0, kRegSz, reinterpret_cast<const uint8_t*>(followed.data()),
                     static_cast<uint32_t>(text.size())),
      kErrorSuccess);
  EXPECT_EQ(Query("Value").size, text.size());
  EXPECT_EQ(Query("Value", 64).data, text);
}

TEST_F(RegistryContract, ATooSmallBufferGivesMoreDataAndTheSizeNeeded) {
  ASSERT_EQ(Put("Value", kRegSz, "abcdef\0"s), kErrorSuccess);
  Answer a = Query("Value", 3);
  EXPECT_EQ(a.code, kErrorMoreData);
  EXPECT_EQ(a.size, 7u);
  ASSERT_EQ(Put("Number", kRegDword, "\1\0\0\0\0\0\0\0"s), kErrorSuccess);
  EXPECT_EQ(Query("Number", 4).code, kErrorMoreData);
}

TEST_F(RegistryContract, MissingThingsAndWrongRightsGiveTheirCodes) {
  EXPECT_EQ(Query("No Such Value").code, kErrorFileNotFound);
  EXPECT_EQ(RegDeleteValueA(key_, "No Such Value"), kErrorFileNotFound);
  ASSERT_EQ(Put("Value", kRegSz, "x\0"s), kErrorSuccess);
  EXPECT_EQ(RegDeleteValueA(key_, "Value"), kErrorSuccess);
  EXPECT_EQ(Query("Value").code, kErrorFileNotFound);

  RegKey missing = 0x1234;
  std::string missingPath = std::string(scratch_.Path()) + "\\No Such Key";
  EXPECT_EQ(RegOpenKeyExA(kHkeyCurrentUser, missingPath.c_str(), 0, kKeyQueryValue, &missing),
            kErrorFileNotFound);
  EXPECT_EQ(missing, 0u);
  EXPECT_EQ(QueryOn(0, "Value").code, kErrorInvalidHandle);
  EXPECT_EQ(RegCloseKey(0), kErrorInvalidHandle);

  RegKey readOnly = 0;
  RegKey writeOnly = 0;
  ASSERT_EQ(RegOpenKeyExA(kHkeyCurrentUser, scratch_.Path(), 0, kKeyQueryValue, &readOnly),
            kErrorSuccess);
  ASSERT_EQ(RegOpenKeyExA(kHkeyCurrentUser, scratch_.Path(), 0, kKeySetValue, &writeOnly),
            kErrorSuccess);
  EXPECT_EQ(RegSetValueExA(readOnly, "Value", 0, kRegSz, reinterpret_cast<const uint8_t*>("y"), 2),
            kErrorAccessDenied);
  EXPECT_EQ(RegDeleteValueA(readOnly, "Value"), kErrorAccessDenied);
  EXPECT_EQ(QueryOn(writeOnly, "Value").code, kErrorAccessDenied);
  EXPECT_EQ(RegCloseKey(readOnly), kErrorSuccess);
  EXPECT_EQ(RegCloseKey(writeOnly), kErrorSuccess);
}

}  // namespace
}  // namespace quorvel
