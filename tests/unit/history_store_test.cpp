// The kept history's files: what the reader refuses, what a write changes on the disk, and what
// a write killed at any step leaves behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "history/history_store.h"
#include "history/store_format.h"
#include "platform/data_protection.h"
#include "platform/fake/fake.h"

namespace quorvel::testing {
namespace {

// Every path in these tests sits under this folder, and its user segment matches the fake
// data-protection user that the tests switch away from and back to.
const Text kFolder = u"C:\\Users\\Test User\\AppData\\Local\\Quorvel";

// Builds a text entry with only the id and text set, so equality checks compare it against an
// entry whose other members are left at their defaults.
StoredEntry TextEntry(uint32_t id, Text text) {
  StoredEntry e;
  e.id = id;
  e.text = std::move(text);
  return e;
}

// Unwraps a sealing result; value() throws std::bad_optional_access on an empty optional, so a
// seal that failed ends the test with an exception instead of feeding empty bytes to a reader.
Bytes Sealed(const std::optional<Bytes>& b) { return b.value(); }

// ---- the reader

struct BadFile {
  const char* name;
  std::function<Bytes()> make;
  Unreadable why;
};

Bytes GoodEntry() { return Sealed(SealEntry(TextEntry(7, u"secret"))); }

// Hand-builds a file around an arbitrary payload: three fixed bytes, the kind byte, then the
// version as two bytes low byte first, then the protected payload. This lets a case reach the
// reader with a valid seal but contents or a version the writer would never produce.
Bytes SealedPayload(FileKind kind, Bytes payload, uint16_t version = kStoreVersion) {
  std::optional<Bytes> sealed = data_protection::Protect(payload.data(), payload.size());
  Bytes file = {'Q', 'V', 'H', static_cast<uint8_t>(kind), static_cast<uint8_t>(version & 0xFF),
                static_cast<uint8_t>(version >> 8)};
  file.insert(file.end(), sealed->begin(), sealed->end());
  return file;
}

// Packs each value as four bytes, least significant first; for example, Le32({0x01020304}) gives
// 04 03 02 01.
Bytes Le32(std::initializer_list<uint32_t> values) {
  Bytes out;
  for (uint32_t v : values) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
  }
  return out;
}

class StoreReader : public ::testing::TestWithParam<BadFile> {
 protected:
  // Each case starts from a reset fake, so a user switched inside one case's builder cannot leak
  // into the next.
  void SetUp() override { fake::Reset(); }
};

TEST_P(StoreReader, RefusesTheFileAndSaysWhy) {
  const BadFile& bad = GetParam();
  const Bytes file = bad.make();
  // The same bytes offered as either kind: neither reader takes them.
  ReadOutcome<StoredEntry> entry = ReadEntryFile(file);
  // At most one of the two readers may accept the bytes; the check below fails if both accept
  // them.
  ReadOutcome<StoredIndex> index = ReadIndexFile(file);
  EXPECT_FALSE(entry.value.has_value() && index.value.has_value());
  // The reason compared is the entry reader's unless that reader accepted the bytes, in which case
  // it is the index reader's.
  const Unreadable why = entry.value ? index.why : entry.why;
  EXPECT_EQ(why, bad.why);
}

// Each case gives a name for the test report, a builder run inside the test after the fake is
// reset, and the reason the reader must give.
const BadFile kBadFiles[] = {
    {"Empty", [] { return Bytes{}; }, Unreadable::kDamaged},
    {"CutInsideTheHeader", [] { Bytes b = GoodEntry(); b.resize(4); return b; },
     Unreadable::kDamaged},
    {"CutInsideTheSeal", [] { Bytes b = GoodEntry(); b.pop_back(); return b; },
     Unreadable::kSealed},
    {"OneByteChangedInsideTheSeal", [] { Bytes b = GoodEntry(); b[b.size() - 3] ^= 0x40; return b; },
     Unreadable::kSealed},
    {"NotOurs", [] { return Bytes{'P', 'K', 3, 4, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0}; },
     Unreadable::kDamaged},
    {"NewerVersion", [] { return SealedPayload(FileKind::kEntry, {1, 0, 0, 0, 9}, kStoreVersion + 1); },
     Unreadable::kNewerFormat},
    {"VersionZero", [] { return SealedPayload(FileKind::kEntry, {1, 0, 0, 0, 1}, 0); },
     Unreadable::kDamaged},
    {"SealedForAnotherUser",
     [] {
       // The entry is sealed while the fake reports another user, and the user is switched back
       // before returning, because the readers run after the builder and must run as the test
       // user.
       fake::state().dataProtection.user = u"Other User";
       Bytes b = GoodEntry();
       fake::state().dataProtection.user = u"Test User";
       return b;
     },
     Unreadable::kSealed},
    // Sealed properly, but what is inside makes no sense.
    {"UnknownEntryType", [] { return SealedPayload(FileKind::kEntry, {1, 0, 0, 0, 9}); },
     Unreadable::kDamaged},
    {"TextLongerThanItsFile",
     [] {
       // The payload starts with a 32-bit one and a type byte, then declares a text length far
       // larger than the single unit that follows it.
       Bytes p = Le32({1});
       p.push_back(1);
       Bytes n = Le32({0x7FFFFFFF, 'a'});
       p.insert(p.end(), n.begin(), n.end());
       return SealedPayload(FileKind::kEntry, p);
     },
     Unreadable::kDamaged},
    {"BytesAfterTheText",
     [] {
       // The same layout with a length of one and one unit, but the case expects a refusal, so the
       // payload must end exactly where the text ends.
       Bytes p = Le32({1});
       p.push_back(1);
       Bytes n = Le32({1, 'a'});
       p.insert(p.end(), n.begin(), n.end());
       return SealedPayload(FileKind::kEntry, p);
     },
     Unreadable::kDamaged},
    {"ImageWithAHugePngSize",
     [] {
       // A length field of 0xFFFFFFF0 must be refused as damaged instead of leading to a huge
       // allocation or a read past the end.
       Bytes p = Le32({1});
       p.push_back(2);
       Bytes n = Le32({4, 1, 0xFFFFFFF0});
       p.insert(p.end(), n.begin(), n.end());
       return SealedPayload(FileKind::kEntry, p);
     },
     Unreadable::kDamaged},
    {"IndexOfMoreThanAHundredEntries",
     [] { return SealedPayload(FileKind::kIndex, Le32({0, 101})); }, Unreadable::kDamaged},
    {"IndexNamingOneEntryTwice",
     [] { return SealedPayload(FileKind::kIndex, Le32({1, 1, 5, 5})); }, Unreadable::kDamaged},
    {"IndexCutBetweenIds", [] { return SealedPayload(FileKind::kIndex, Le32({0, 3, 1, 2})); },
     Unreadable::kDamaged},
};

// The name generator uses each case's name, so a failure is reported as, for example,
// Files/StoreReader.Empty/7.
INSTANTIATE_TEST_SUITE_P(Files, StoreReader, ::testing::ValuesIn(kBadFiles),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(StoreFormat, ReadsBackWhatItWrote) {
  fake::Reset();
  // The ids are not in ascending order, so the equality check also proves that the order is kept
  // and not sorted.
  StoredIndex index{{9, 3}, {4, 5, 6}};
  EXPECT_EQ(ReadIndexFile(Sealed(SealIndex(index))).value, index);

  // Covers CRLF, a tab, a surrogate pair, and leading and trailing spaces. The NUL is appended
  // separately because building a Text from a literal stops at the first NUL.
  Text text = u"  line one\r\n\ttab & \xD83D\xDE00 ";
  text += Text(1, u'\0');  // every unit survives, a NUL too
  EXPECT_EQ(ReadEntryFile(Sealed(SealEntry(TextEntry(3, text)))).value, TextEntry(3, text));

  StoredEntry image;
  image.id = 12;
  image.image = StoredImage{{40, 0, 0, 0, 2}, {0x89, 'P', 'N', 'G'}, 1, true, 0x1122334455667788u};
  EXPECT_EQ(ReadEntryFile(Sealed(SealEntry(image))).value, image);
}

TEST(StoreFormat, FileNamesCarryTheEntryId) {
  // Names use eight lowercase hex digits with zero padding: 0x2a becomes 0000002a.
  EXPECT_EQ(EntryFileName(0x2a), u"entry-0000002a.qvh");
  EXPECT_EQ(EntryIdOfFileName(EntryFileName(0xdeadbeef)), 0xdeadbeefu);
  // Only the exact form maps back to an id; an index name, an extra suffix, uppercase digits and
  // an unpadded id all give no value.
  for (TextView other : {u"index.qvh", u"entry-0000002a.qvh.new", u"entry-0000002A.qvh",
                         u"entry-2a.qvh", u"entry-0000002a.qvh.damaged"}) {
    EXPECT_FALSE(EntryIdOfFileName(other).has_value()) << ToUtf8(Text(other));
  }
}

// ---- the store on the disk

class Store : public ::testing::Test {
 protected:
  void SetUp() override { fake::Reset(); }

  static KeptEntry Entry(Text text) { return KeptEntry{SharedText(std::move(text)), {}}; }

  // The texts a fresh run reads back, pins then history.
  static std::pair<std::vector<Text>, std::vector<Text>> ReadBack(bool keep = true) {
    HistoryStore store(kFolder);
    LoadedStore loaded = store.Load(keep);
    std::pair<std::vector<Text>, std::vector<Text>> out;
    for (const StoredEntry& e : loaded.pinned) out.first.push_back(e.text.value_or(u"?"));
    for (const StoredEntry& e : loaded.history) out.second.push_back(e.text.value_or(u"?"));
    return out;
  }
  static std::vector<Text> TextsOf(const std::vector<KeptEntry>& entries) {
    std::vector<Text> out;
    for (const KeptEntry& e : entries) out.push_back(e.text.get());
    return out;
  }
  static std::vector<Text> Names() { return fake::state().dataFiles.NamesIn(kFolder); }
};

TEST_F(Store, ReadsBackPinsAndHistoryInOrder) {
  HistoryStore store(kFolder);
  KeptState state{{Entry(u"pin b"), Entry(u"pin a")}, {Entry(u"old"), Entry(u"mid"), Entry(u"new")}};
  ASSERT_TRUE(store.Write(state));
  auto [pins, history] = ReadBack();
  EXPECT_EQ(pins, TextsOf(state.pinned));
  EXPECT_EQ(history, TextsOf(state.history));
}

TEST_F(Store, AChangeWritesOnlyTheNewEntryAndTheIndex) {
  // A full history of large texts: recording one more must not write them all again.
  HistoryStore store(kFolder);
  KeptState state;
  // The 100 texts are about 20 KB each in UTF-16, so rewriting them all would cost about 2 MB.
  // Letters repeat every 26 entries, so the number suffix keeps each text distinct.
  for (int i = 0; i < 100; ++i) {
    state.history.push_back(Entry(Text(10 * 1024, static_cast<char16_t>(u'A' + i % 26)) +
                                  FromUtf8(std::to_string(i))));
  }
  ASSERT_TRUE(store.Write(state));
  const uint64_t before = fake::state().dataFiles.bytesWritten;
  state.history.erase(state.history.begin());
  state.history.push_back(Entry(Text(80, u'n')));
  ASSERT_TRUE(store.Write(state));
  const uint64_t written = fake::state().dataFiles.bytesWritten - before;
  // 80 UTF-16 units are 160 bytes and 100 ids at four bytes each are 400 bytes, which leaves room
  // under the bound for the headers and the sealing.
  EXPECT_LT(written, 2048u) << "one 80-character text and an index of 100 ids";
  // 100 entry files plus the index file.
  EXPECT_EQ(Names().size(), 101u) << "the dropped entry's file is gone";

  // An entry that only moved is not written again either.
  const uint64_t beforeMove = fake::state().dataFiles.bytesWritten;
  // Moves the oldest entry to the end without changing any text, so only the index should be
  // written again.
  std::rotate(state.history.begin(), state.history.begin() + 1, state.history.end());
  ASSERT_TRUE(store.Write(state));
  EXPECT_LT(fake::state().dataFiles.bytesWritten - beforeMove, 1024u);
  EXPECT_EQ(ReadBack().second, TextsOf(state.history));
}

TEST_F(Store, AnEmptyStateLeavesNoFolder) {
  HistoryStore store(kFolder);
  ASSERT_TRUE(store.Write(KeptState{{Entry(u"pin")}, {Entry(u"text")}}));
  ASSERT_TRUE(fake::state().dataFiles.folders.count(kFolder));
  // Writing an empty state must remove both the files and the folder itself.
  ASSERT_TRUE(store.Write(KeptState{}));
  EXPECT_TRUE(fake::state().dataFiles.files.empty());
  EXPECT_TRUE(fake::state().dataFiles.folders.empty());
}

TEST_F(Store, AFailedWriteKeepsTheEarlierStateAndTheNextOneCatchesUp) {
  HistoryStore store(kFolder);
  KeptState first{{}, {Entry(u"one")}};
  ASSERT_TRUE(store.Write(first));
  KeptState second{{}, {first.history[0], Entry(u"two")}};
  // While failWrites is set the fake refuses writes; Write must return false, and a fresh read
  // must still see only the first state.
  fake::state().dataFiles.failWrites = true;
  EXPECT_FALSE(store.Write(second));
  EXPECT_EQ(ReadBack().second, std::vector<Text>{u"one"});
  fake::state().dataFiles.failWrites = false;
  // The entry holding "two" is reused here even though it never reached the disk, so the store
  // must write it now instead of treating it as already saved.
  KeptState third{{}, {first.history[0], second.history[1], Entry(u"three")}};
  ASSERT_TRUE(store.Write(third));
  EXPECT_EQ(ReadBack().second, (std::vector<Text>{u"one", u"two", u"three"}));
}

// The program killed before each step of a change, in turn: the next run reads the state before
// the change or the state after it, and nothing else stays on the disk.
TEST_F(Store, AWriteKilledAtAnyStepLeavesTheStateBeforeOrAfter) {
  struct Change {
    const char* what;
    std::function<KeptState(const KeptState&)> apply;
  };
  const Change changes[] = {
      {"a new text at a full history",
       [](const KeptState& s) {
         KeptState n = s;
         n.history.erase(n.history.begin());
         n.history.push_back(Entry(u"newest"));
         return n;
       }},
      {"an entry moved and a pin added",
       [](const KeptState& s) {
         KeptState n = s;
         std::rotate(n.history.begin(), n.history.begin() + 1, n.history.end());
         n.pinned.push_back(Entry(u"pinned now"));
         return n;
       }},
      {"everything gone", [](const KeptState&) { return KeptState{}; }},
  };
  for (const Change& change : changes) {
    // The fake throws fake::Killed once the number of steps counted reaches kill. The loop stops
    // at the first value of kill that lets the write finish, so every step of the change is
    // interrupted once.
    for (int kill = 0;; ++kill) {
      SCOPED_TRACE(::testing::Message() << change.what << ", killed before step " << kill);
      fake::Reset();
      // The setup state is written first by the same store that then makes the change.
      HistoryStore first(kFolder);
      KeptState before{{Entry(u"pin")}, {Entry(u"a"), Entry(u"b"), Entry(u"c")}};
      ASSERT_TRUE(first.Write(before));
      const KeptState after = change.apply(before);
      // The step counter is cleared after the setup write, so kill counts only the steps of the
      // change.
      fake::state().dataFiles.steps = 0;
      fake::state().dataFiles.stepsBeforeKill = kill;
      bool killed = false;
      try {
        first.Write(after);
      } catch (const fake::Killed&) {
        killed = true;
      }
      const auto read = ReadBack();
      const auto beforeTexts = std::make_pair(TextsOf(before.pinned), TextsOf(before.history));
      const auto afterTexts = std::make_pair(TextsOf(after.pinned), TextsOf(after.history));
      EXPECT_TRUE(read == beforeTexts || read == afterTexts);
      // What the next run leaves is exactly its index and the entries that it names.
      const std::size_t entries = read.first.size() + read.second.size();
      // Counts the files left after the read: the index plus one file per entry, or no files at
      // all when nothing is kept, as for an empty state.
      EXPECT_EQ(Names().size(), entries == 0 ? 0 : entries + 1);
      if (!killed) break;
    }
  }
}

TEST_F(Store, AnUnreadableIndexIsSetAsideAndTheEntriesAreStillRead) {
  {
    HistoryStore store(kFolder);
    ASSERT_TRUE(store.Write(KeptState{{}, {Entry(u"first"), Entry(u"second")}}));
  }
  const Text index = kFolder + u"\\index.qvh";
  // An earlier set-aside index already exists, so the junk index must go under the next free name.
  fake::state().dataFiles.Put(index, Bytes{'j', 'u', 'n', 'k'});
  fake::state().dataFiles.Put(index + u".damaged", Bytes{'o', 'l', 'd'});  // an earlier one
  EXPECT_EQ(ReadBack(/*keep=*/true).second, (std::vector<Text>{u"first", u"second"}))
      << "in the order written";
  EXPECT_FALSE(fake::state().dataFiles.Has(index));
  EXPECT_EQ(*fake::state().dataFiles.Get(index + u".damaged"), (Bytes{'o', 'l', 'd'}))
      << "never overwritten";
  EXPECT_EQ(*fake::state().dataFiles.Get(index + u".damaged.2"), (Bytes{'j', 'u', 'n', 'k'}));
  // With the history not kept, only pins were on the disk: that is what they come back as.
  fake::state().dataFiles.Put(index, Bytes{1});
  EXPECT_EQ(ReadBack(/*keep=*/false).first, (std::vector<Text>{u"first", u"second"}));
}

TEST_F(Store, AnEntryOfAnotherUserIsSetAsideAndTheRestIsRead) {
  HistoryStore store(kFolder);
  KeptState state{{}, {Entry(u"first"), Entry(u"second"), Entry(u"third")}};
  ASSERT_TRUE(store.Write(state));
  // Relies on the three entries having been given ids 1 to 3 in the order written.
  const Text second = kFolder + u"\\" + EntryFileName(2);
  fake::state().dataProtection.user = u"Other User";
  fake::state().dataFiles.Put(second, Sealed(SealEntry(TextEntry(2, u"theirs"))));
  fake::state().dataProtection.user = u"Test User";
  EXPECT_EQ(ReadBack().second, (std::vector<Text>{u"first", u"third"}));
  // An entry refused by its seal is set aside under ".unreadable", not the ".damaged" name used
  // for the index.
  EXPECT_TRUE(fake::state().dataFiles.Has(second + u".unreadable"));
  // A file copied under another entry's name is no file of that entry either.
  fake::state().dataFiles.Put(kFolder + u"\\" + EntryFileName(3),
                              *fake::state().dataFiles.Get(kFolder + u"\\" + EntryFileName(1)));
  EXPECT_EQ(ReadBack().second, (std::vector<Text>{u"first"}));
}

TEST_F(Store, NoKeptTextShowsInTheFiles) {
  HistoryStore store(kFolder);
  const Text secret = u"hunter2 correct horse";
  ASSERT_TRUE(store.Write(KeptState{{Entry(secret)}, {Entry(u"x" + secret)}}));
  const std::string utf8 = ToUtf8(secret);
  // The raw UTF-16 bytes in memory order. Neither this form nor the UTF-8 form may appear in any
  // file, pins and history alike.
  const std::string utf16(reinterpret_cast<const char*>(secret.data()), secret.size() * 2);
  for (const auto& [path, bytes] : fake::state().dataFiles.files) {
    const std::string content(bytes.begin(), bytes.end());
    EXPECT_EQ(content.find(utf8), std::string::npos) << ToUtf8(path);
    EXPECT_EQ(content.find(utf16), std::string::npos) << ToUtf8(path);
  }
}

}  // namespace
}  // namespace quorvel::testing
