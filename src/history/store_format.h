#pragma once
// The format of the files that keep the history and the pins between runs. Each change writes
// only what changed: every entry has a file of its own, written once, and a small index names
// the entries in order. Both kinds of file are sealed for the current user by the system's data
// protection; only a short plain header says what the file is and which version wrote it.
//
//   file    := "QVH" kind(1: 'I' index, 'E' entry) version(u16) sealed(payload)
//   index   := pinned(u32) history(u32) id(u32) * (pinned + history)   pins first, then the
//              history oldest first, so the last id is the newest entry
//   entry   := id(u32) type(u8) body
//   text    := units(u32) utf16le * units
//   image   := head-size(u32) dib-head png-size(u32) png rows(u8) png-is-original(u8) hash(u64)
//              (the image as the history holds it compressed: never a bitmap)
// Numbers are little-endian. A reader treats every byte as hostile: any count that does not fit
// what is left, any unknown type, a version it does not know, makes the whole file unreadable.

#include <cstdint>
#include <optional>
#include <vector>

#include "images/image.h"
#include "platform/text.h"

namespace quorvel {

constexpr uint16_t kStoreVersion = 1;
// At most this many pins, and at most the history's maximum of entries.
constexpr uint32_t kMaxStoredPins = 100;
constexpr uint32_t kMaxStoredHistory = 100;
// Larger files are no files of ours: texts are kept whole, but not past this.
constexpr std::size_t kMaxStoreFileSize = std::size_t{1} << 30;

struct StoredIndex {
  std::vector<uint32_t> pinned;   // in the order pinned
  std::vector<uint32_t> history;  // oldest first
  bool operator==(const StoredIndex&) const = default;
};

struct StoredImage {
  Bytes dibHead;
  Bytes png;
  uint8_t rows = 0;
  bool pngIsOriginal = false;
  uint64_t hash = 0;
  bool operator==(const StoredImage&) const = default;
};

struct StoredEntry {
  uint32_t id = 0;
  std::optional<Text> text;          // a text entry
  std::optional<StoredImage> image;  // or an image entry
  bool operator==(const StoredEntry&) const = default;
};

enum class FileKind : uint8_t { kIndex = 'I', kEntry = 'E' };

// Why a file could not be read; it is set aside with a name that says so.
enum class Unreadable {
  kDamaged,      // not a file of ours, cut, or its content makes no sense
  kNewerFormat,  // written by a newer Quorvel, whose format this one does not know
  kSealed,       // sealed for another user (or damaged inside its seal)
};

// The suffix of the name that a file gets when it is set aside.
const char16_t* SetAsideSuffix(Unreadable why);

// Sealed files, ready to write; nothing when the system refused to seal.
std::optional<Bytes> SealIndex(const StoredIndex& index);
std::optional<Bytes> SealEntry(const StoredEntry& entry);

template <class T>
struct ReadOutcome {
  std::optional<T> value;
  Unreadable why = Unreadable::kDamaged;  // when there is no value
};

// A file's bytes back to what was sealed.
ReadOutcome<StoredIndex> ReadIndexFile(const Bytes& file);
ReadOutcome<StoredEntry> ReadEntryFile(const Bytes& file);

// The unsealed payloads alone: the part of the reader that the fuzz target drives.
std::optional<StoredIndex> ParseIndex(const uint8_t* data, std::size_t size);
std::optional<StoredEntry> ParseEntry(const uint8_t* data, std::size_t size);
Bytes EncodeIndex(const StoredIndex& index);
Bytes EncodeEntry(const StoredEntry& entry);

// File names in the store's folder.
Text IndexFileName();
Text EntryFileName(uint32_t id);
// The id in an entry's file name, or nothing for any other name.
std::optional<uint32_t> EntryIdOfFileName(TextView name);

}  // namespace quorvel
