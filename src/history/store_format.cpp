/*
 * Turns the store's index and entries into sealed files and back. Encoding writes little-endian
 * fields; Seal protects that payload with the platform's data protection and puts a six-byte
 * header in front: three magic bytes, the file kind, and the format version, low byte first.
 * Reading runs the other way: Unseal checks the header and version and unprotects, then ParseIndex
 * or ParseEntry decodes with a Reader that fails instead of reading past the end, and the payload
 * must be used up exactly. Each failure carries an Unreadable reason, which SetAsideSuffix turns
 * into the suffix of the set-aside file's name.
 */
#include "history/store_format.h"

#include <cstring>

#include "platform/data_protection.h"

namespace quorvel {

namespace {
constexpr uint8_t kMagic[3] = {'Q', 'V', 'H'};
constexpr std::size_t kHeaderSize = 6;
constexpr uint8_t kTextType = 1;
constexpr uint8_t kImageType = 2;

// Appends each field low byte first: U32(0x01020304) pushes 04 03 02 01, and U64 writes its low
// word before its high one.
class Writer {
 public:
  void U8(uint8_t v) { bytes.push_back(v); }
  void U32(uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
  }
  void U64(uint64_t v) {
    U32(static_cast<uint32_t>(v));
    U32(static_cast<uint32_t>(v >> 32));
  }
  void Raw(const Bytes& b) { bytes.insert(bytes.end(), b.begin(), b.end()); }
  Bytes bytes;
};

// Every read checks what is left first; a reader that has failed stays failed.
class Reader {
 public:
  Reader(const uint8_t* data, std::size_t size) : data_(data), left_(size) {}
  bool ok() const { return ok_; }
  // True only when nothing is left and no read failed, so trailing bytes make a parse fail.
  bool AtEnd() const { return ok_ && left_ == 0; }
  std::size_t left() const { return left_; }

  uint8_t U8() {
    uint8_t v = 0;
    Take(&v, 1);
    return v;
  }
  uint32_t U32() {
    uint8_t b[4] = {};
    Take(b, 4);
    return uint32_t{b[0]} | uint32_t{b[1]} << 8 | uint32_t{b[2]} << 16 | uint32_t{b[3]} << 24;
  }
  uint64_t U64() {
    const uint64_t low = U32();
    return low | uint64_t{U32()} << 32;
  }
  // `count` bytes, refused before any memory is taken when fewer are left.
  Bytes Raw(uint64_t count) {
    // The count is 64-bit, so a length read from the file is compared with what is left without
    // being cut down first.
    if (!ok_ || count > left_) {
      ok_ = false;
      return {};
    }
    Bytes out(data_, data_ + count);
    data_ += count;
    left_ -= count;
    return out;
  }

 private:
  void Take(uint8_t* out, std::size_t n) {
    // On failure the output buffer stays as its caller zeroed it, so a failed U8 or U32 returns 0
    // and only ok() tells the difference.
    if (!ok_ || n > left_) {
      ok_ = false;
      return;
    }
    std::memcpy(out, data_, n);
    data_ += n;
    left_ -= n;
  }
  const uint8_t* data_;
  std::size_t left_;
  bool ok_ = true;
};

std::optional<Bytes> Seal(FileKind kind, const Bytes& payload) {
  std::optional<Bytes> sealed = data_protection::Protect(payload.data(), payload.size());
  if (!sealed) return std::nullopt;
  Bytes file(kMagic, kMagic + 3);
  file.push_back(static_cast<uint8_t>(kind));
  file.push_back(static_cast<uint8_t>(kStoreVersion & 0xFF));
  file.push_back(static_cast<uint8_t>(kStoreVersion >> 8));
  file.insert(file.end(), sealed->begin(), sealed->end());
  return file;
}

// The unsealed payload of a file of this kind.
ReadOutcome<Bytes> Unseal(FileKind kind, const Bytes& file) {
  // Too short, wrong magic, or a file of the other kind all count as damaged.
  if (file.size() < kHeaderSize || std::memcmp(file.data(), kMagic, 3) != 0 ||
      file[3] != static_cast<uint8_t>(kind)) {
    return {std::nullopt, Unreadable::kDamaged};
  }
  const uint16_t version = static_cast<uint16_t>(file[4] | file[5] << 8);
  // Only a version above ours is kept apart as newer; any older one is treated as damaged.
  if (version > kStoreVersion) return {std::nullopt, Unreadable::kNewerFormat};
  if (version != kStoreVersion) return {std::nullopt, Unreadable::kDamaged};
  std::optional<Bytes> payload =
      data_protection::Unprotect(file.data() + kHeaderSize, file.size() - kHeaderSize);
  // A payload that the platform cannot unprotect is named kSealed.
  if (!payload) return {std::nullopt, Unreadable::kSealed};
  return {std::move(payload), Unreadable::kDamaged};
}
}  // namespace

const char16_t* SetAsideSuffix(Unreadable why) {
  switch (why) {
    case Unreadable::kNewerFormat: return u".newer-version";
    case Unreadable::kSealed: return u".unreadable";
    // kDamaged, like any value not listed, takes the suffix below.
    case Unreadable::kDamaged: break;
  }
  return u".damaged";
}

Bytes EncodeIndex(const StoredIndex& index) {
  Writer w;
  // Two counts, then the ids, pins first: one pin with id 5 and a history of ids 7 and 9 make 20
  // bytes.
  w.U32(static_cast<uint32_t>(index.pinned.size()));
  w.U32(static_cast<uint32_t>(index.history.size()));
  for (uint32_t id : index.pinned) w.U32(id);
  for (uint32_t id : index.history) w.U32(id);
  return std::move(w.bytes);
}

Bytes EncodeEntry(const StoredEntry& entry) {
  Writer w;
  w.U32(entry.id);
  if (entry.text) {
    w.U8(kTextType);
    w.U32(static_cast<uint32_t>(entry.text->size()));
    // Each UTF-16 unit becomes two bytes, low first; the reserve sizes the buffer for all of them
    // at once.
    w.bytes.reserve(w.bytes.size() + entry.text->size() * 2);
    for (char16_t c : *entry.text) {
      w.U8(static_cast<uint8_t>(c & 0xFF));
      w.U8(static_cast<uint8_t>(c >> 8));
    }
  } else if (entry.image) {
    const StoredImage& image = *entry.image;
    w.U8(kImageType);
    w.U32(static_cast<uint32_t>(image.dibHead.size()));
    w.Raw(image.dibHead);
    w.U32(static_cast<uint32_t>(image.png.size()));
    w.Raw(image.png);
    w.U8(image.rows);
    w.U8(image.pngIsOriginal ? 1 : 0);
    w.U64(image.hash);
  }
  return std::move(w.bytes);
}

std::optional<StoredIndex> ParseIndex(const uint8_t* data, std::size_t size) {
  Reader r(data, size);
  const uint32_t pinned = r.U32();
  const uint32_t history = r.U32();
  // The counts are checked against their caps before any id is read, so a large count is refused
  // without a long loop.
  if (!r.ok() || pinned > kMaxStoredPins || history > kMaxStoredHistory) return std::nullopt;
  StoredIndex index;
  for (uint32_t i = 0; i < pinned; ++i) index.pinned.push_back(r.U32());
  for (uint32_t i = 0; i < history; ++i) index.history.push_back(r.U32());
  if (!r.AtEnd()) return std::nullopt;
  // An id named twice would make one entry two.
  std::vector<uint32_t> all = index.pinned;
  all.insert(all.end(), index.history.begin(), index.history.end());
  for (std::size_t i = 0; i < all.size(); ++i) {
    for (std::size_t j = i + 1; j < all.size(); ++j) {
      if (all[i] == all[j]) return std::nullopt;
    }
  }
  return index;
}

std::optional<StoredEntry> ParseEntry(const uint8_t* data, std::size_t size) {
  Reader r(data, size);
  StoredEntry entry;
  entry.id = r.U32();
  const uint8_t type = r.U8();
  if (!r.ok()) return std::nullopt;
  if (type == kTextType) {
    const uint32_t units = r.U32();
    // The byte count must equal exactly what is left, which also rules out trailing bytes;
    // computed in 64 bits, units * 2 cannot overflow, and an empty text is refused.
    if (!r.ok() || uint64_t{units} * 2 != r.left() || units == 0) return std::nullopt;
    Bytes raw = r.Raw(uint64_t{units} * 2);
    Text text(units, u'\0');
    for (uint32_t i = 0; i < units; ++i) {
      text[i] = static_cast<char16_t>(raw[2 * i] | raw[2 * i + 1] << 8);
    }
    entry.text = std::move(text);
  } else if (type == kImageType) {
    StoredImage image;
    // Each length is read before its bytes; a failed read returns 0 and leaves the reader failed,
    // so the single ok() check below catches a failure at any of these steps.
    image.dibHead = r.Raw(r.U32());
    image.png = r.Raw(r.U32());
    image.rows = r.U8();
    const uint8_t original = r.U8();
    image.hash = r.U64();
    if (!r.ok() || image.dibHead.empty() || image.png.empty() || image.rows > 1 || original > 1) {
      return std::nullopt;
    }
    image.pngIsOriginal = original == 1;
    entry.image = std::move(image);
  } else {
    return std::nullopt;
  }
  // Both kinds must use up the payload exactly.
  if (!r.AtEnd()) return std::nullopt;
  return entry;
}

std::optional<Bytes> SealIndex(const StoredIndex& index) {
  return Seal(FileKind::kIndex, EncodeIndex(index));
}

std::optional<Bytes> SealEntry(const StoredEntry& entry) {
  return Seal(FileKind::kEntry, EncodeEntry(entry));
}

ReadOutcome<StoredIndex> ReadIndexFile(const Bytes& file) {
  ReadOutcome<Bytes> payload = Unseal(FileKind::kIndex, file);
  if (!payload.value) return {std::nullopt, payload.why};
  // Once unsealed, a payload that does not parse counts as damaged.
  return {ParseIndex(payload.value->data(), payload.value->size()), Unreadable::kDamaged};
}

ReadOutcome<StoredEntry> ReadEntryFile(const Bytes& file) {
  ReadOutcome<Bytes> payload = Unseal(FileKind::kEntry, file);
  if (!payload.value) return {std::nullopt, payload.why};
  return {ParseEntry(payload.value->data(), payload.value->size()), Unreadable::kDamaged};
}

Text IndexFileName() { return u"index.qvh"; }

// Eight lowercase hex digits, most significant first: id 26 gives "entry-0000001a.qvh".
Text EntryFileName(uint32_t id) {
  static const char16_t kHex[] = u"0123456789abcdef";
  Text name = u"entry-";
  for (int shift = 28; shift >= 0; shift -= 4) name += kHex[(id >> shift) & 0xF];
  return name + u".qvh";
}

std::optional<uint32_t> EntryIdOfFileName(TextView name) {
  const TextView prefix = u"entry-", suffix = u".qvh";
  // Only that exact shape is accepted, with lowercase digits, so "entry-0000001A.qvh" names no
  // entry; the result matches what EntryFileName gives for the same id.
  if (name.size() != prefix.size() + 8 + suffix.size() || name.substr(0, prefix.size()) != prefix ||
      name.substr(prefix.size() + 8) != suffix) {
    return std::nullopt;
  }
  uint32_t id = 0;
  for (char16_t c : name.substr(prefix.size(), 8)) {
    uint32_t digit;
    if (c >= u'0' && c <= u'9') {
      digit = c - u'0';
    } else if (c >= u'a' && c <= u'f') {
      digit = c - u'a' + 10;
    } else {
      return std::nullopt;
    }
    id = id << 4 | digit;
  }
  return id;
}

}  // namespace quorvel
