// The program's own files and the data protection that seals them, over either backend: the fake
// must keep every promise that the Win32 layer keeps.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "contract/data_files_harness.h"
#include "platform/data_files.h"
#include "platform/data_protection.h"

namespace quorvel::testing {
namespace {

using Bytes = std::vector<uint8_t>;

Bytes Pattern(std::size_t size) {
  Bytes b(size);
  for (std::size_t i = 0; i < size; ++i) b[i] = static_cast<uint8_t>(i * 7 + i / 251);
  return b;
}

class DataFilesContract : public ::testing::Test {
 protected:
  harness::DataScratch scratch;
  Text In(TextView name) const { return scratch.Path() + u"\\" + Text(name); }
  std::vector<Text> Names() const {
    std::vector<Text> names = data_files::FileNames(scratch.Path());
    std::sort(names.begin(), names.end());
    return names;
  }
};

TEST_F(DataFilesContract, AWholeWriteReplacesTheFileAndLeavesNothingBeside) {
  for (std::size_t size : {std::size_t{0}, std::size_t{5}, std::size_t{3} << 20}) {
    SCOPED_TRACE(size);
    ASSERT_TRUE(data_files::WriteWhole(In(u"index.qvh"), Pattern(size)));
    EXPECT_EQ(data_files::ReadWhole(In(u"index.qvh"), std::size_t{1} << 30), Pattern(size));
    EXPECT_EQ(Names(), std::vector<Text>{u"index.qvh"});
  }
  EXPECT_FALSE(data_files::ReadWhole(In(u"index.qvh"), (std::size_t{3} << 20) - 1).has_value())
      << "a file larger than the reader takes is not read";
  EXPECT_FALSE(data_files::ReadWhole(In(u"missing"), 100).has_value());
  EXPECT_FALSE(data_files::WriteWhole(In(u"no such folder\\file"), Pattern(3)));
}

TEST_F(DataFilesContract, MovingAsideNeverReplacesAFile) {
  ASSERT_TRUE(data_files::WriteWhole(In(u"a"), Pattern(3)));
  ASSERT_TRUE(data_files::WriteWhole(In(u"a.damaged"), Pattern(9)));
  EXPECT_FALSE(data_files::MoveAside(In(u"a"), In(u"a.damaged")));
  EXPECT_EQ(data_files::ReadWhole(In(u"a.damaged"), 100), Pattern(9));
  EXPECT_TRUE(data_files::MoveAside(In(u"a"), In(u"a.damaged.2")));
  EXPECT_EQ(Names(), (std::vector<Text>{u"a.damaged", u"a.damaged.2"}));
  EXPECT_EQ(data_files::ReadWhole(In(u"a.damaged.2"), 100), Pattern(3));
}

TEST_F(DataFilesContract, FilesAndFoldersGoAway) {
  ASSERT_TRUE(data_files::WriteWhole(In(u"entry"), Pattern(3)));
  EXPECT_TRUE(data_files::Remove(In(u"entry")));
  EXPECT_TRUE(data_files::Remove(In(u"entry"))) << "gone already counts as gone";
  EXPECT_TRUE(Names().empty());

  const Text folder = In(u"Quorvel");
  EXPECT_FALSE(data_files::FolderExists(folder));
  ASSERT_TRUE(data_files::MakeFolder(folder));
  ASSERT_TRUE(data_files::MakeFolder(folder)) << "there already";
  EXPECT_TRUE(data_files::FolderExists(folder));
  ASSERT_TRUE(data_files::WriteWhole(folder + u"\\x", Pattern(1)));
  EXPECT_FALSE(data_files::RemoveEmptyFolder(folder)) << "not while a file is in it";
  EXPECT_TRUE(data_files::FolderExists(folder));
  ASSERT_TRUE(data_files::Remove(folder + u"\\x"));
  EXPECT_TRUE(data_files::RemoveEmptyFolder(folder));
  EXPECT_FALSE(data_files::FolderExists(folder));
}

TEST(DataFilesContractFolder, TheLocalApplicationDataFolderIsKnownAndThere) {
  const Text folder = data_files::LocalAppDataFolder();
  ASSERT_FALSE(folder.empty());
  EXPECT_NE(folder.back(), u'\\');
  EXPECT_TRUE(data_files::FolderExists(folder));
}

TEST(DataProtectionContract, SealedBytesOpenWholeAndShowNothingOfTheInput) {
  const std::string secret = "correct horse battery staple, copied from a password manager";
  const Bytes input(secret.begin(), secret.end());
  std::optional<Bytes> sealed = data_protection::Protect(input.data(), input.size());
  ASSERT_TRUE(sealed.has_value());
  EXPECT_EQ(std::search(sealed->begin(), sealed->end(), input.begin(), input.begin() + 8),
            sealed->end());
  EXPECT_EQ(data_protection::Unprotect(sealed->data(), sealed->size()), input);

  Bytes changed = *sealed;
  changed[changed.size() / 2] ^= 0x01;
  EXPECT_FALSE(data_protection::Unprotect(changed.data(), changed.size()).has_value());
  EXPECT_FALSE(data_protection::Unprotect(sealed->data(), sealed->size() - 1).has_value());
  EXPECT_FALSE(data_protection::Unprotect(input.data(), input.size()).has_value());
}

}  // namespace
}  // namespace quorvel::testing
