// The settings store as the program relies on it, against the fake and the real registry alike:
// a text written is read back as written, and whatever is missing or of another type than a
// text reads as the fallback.
#include <gtest/gtest.h>

#include <string>

#include "contract/file_system_harness.h"
#include "platform/registry.h"
#include "platform/settings.h"

namespace quorvel {
namespace {

using namespace std::string_literals;

// The scratch key is the application; its section is a key below it.
constexpr char16_t kApplication[] = u"Quorvel Contract Tests";
constexpr char16_t kSection[] = u"Settings";
constexpr char kSectionPath[] = "Software\\Quorvel Contract Tests\\Settings";

class SettingsContract : public ::testing::Test {
 protected:
  static Text Get(TextView key) { return GetSetting(kApplication, kSection, key, u"fallback"); }

  // Another program's value, of any type, through the registry's own calls.
  static void PutRaw(const char* name, uint32_t type, const std::string& data) {
    OpenRegKey key;
    ASSERT_EQ(RegOpenKeyExA(kHkeyCurrentUser, kSectionPath, 0, kKeySetValue, key.put()),
              kErrorSuccess);
    ASSERT_EQ(RegSetValueExA(key.get(), name, 0, type,
                             reinterpret_cast<const uint8_t*>(data.data()),
                             static_cast<uint32_t>(data.size())),
              kErrorSuccess);
  }

  harness::ScratchKey scratch_;
};

TEST_F(SettingsContract, AMissingSectionOrKeyReadsAsTheFallback) {
  EXPECT_EQ(Get(u"Max Items"), u"fallback");
  SaveSetting(kApplication, kSection, u"Other", u"x");
  EXPECT_EQ(Get(u"Max Items"), u"fallback");
}

TEST_F(SettingsContract, ATextWrittenReadsBackAsWritten) {
  for (const Text& text : {Text(u"25"), Text(u""), Text(u"  7.5 "), Text(u"Caf\u00e9 No"),
                           Text(u"line\r\nbreak")}) {
    SaveSetting(kApplication, kSection, u"Max Items", text);
    EXPECT_EQ(Get(u"Max Items"), text);
  }
  EXPECT_EQ(Get(u"max items"), u"line\r\nbreak") << "names compare without regard to case";
}

struct RawCase {
  const char* name;
  uint32_t type;
  std::string data;
  const char16_t* reads;  // nullptr: the fallback
  friend void PrintTo(const RawCase& c, std::ostream* os) { *os << c.name; }
};

class SettingsOfOtherPrograms : public SettingsContract,
                                public ::testing::WithParamInterface<RawCase> {};

TEST_P(SettingsOfOtherPrograms, ReadAsTextOnlyWhenTheyAreText) {
  SaveSetting(kApplication, kSection, u"Max Items", u"7");
  PutRaw("Max Items", GetParam().type, GetParam().data);
  const char16_t* reads = GetParam().reads;
  EXPECT_EQ(Get(u"Max Items"), reads == nullptr ? Text(u"fallback") : Text(reads));
}

INSTANTIATE_TEST_SUITE_P(
    Types, SettingsOfOtherPrograms,
    ::testing::Values(RawCase{"Dword", kRegDword, "\x07\0\0\0"s, nullptr},
                      RawCase{"Binary", kRegBinary, "7\0"s, nullptr},
                      RawCase{"ExpandableText", kRegExpandSz, "7\0"s, nullptr},
                      RawCase{"TextList", kRegMultiSz, "7\0\0"s, nullptr},
                      RawCase{"EmptyBinary", kRegBinary, ""s, nullptr},
                      RawCase{"TextWithItsNul", kRegSz, "40\0"s, u"40"},
                      RawCase{"TextCutAtAStoredNul", kRegSz, "12\0" "34\0"s, u"12"}),
    [](const ::testing::TestParamInfo<RawCase>& info) { return info.param.name; });

}  // namespace
}  // namespace quorvel
