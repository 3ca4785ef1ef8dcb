#include "history/history_store.h"

#include <algorithm>

#include "platform/data_files.h"

namespace quorvel {

namespace {
bool EndsWith(TextView text, TextView suffix) {
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

std::optional<StoredEntry> ToStored(const KeptEntry& entry, uint32_t id) {
  StoredEntry stored;
  stored.id = id;
  if (!entry.image) {
    stored.text = entry.text.get();
    return stored;
  }
  // Only the compressed form is kept, never a bitmap.
  std::optional<CompressedImage> compressed = entry.image->ToCompressed();
  if (!compressed) return std::nullopt;
  StoredImage image;
  image.dibHead = std::move(compressed->dibHead);
  image.png = std::move(compressed->png);
  image.rows = static_cast<uint8_t>(compressed->rows);
  image.pngIsOriginal = compressed->pngIsOriginal;
  image.hash = compressed->hash;
  stored.image = std::move(image);
  return stored;
}
}  // namespace

Text StoreFolder() {
  const Text base = data_files::LocalAppDataFolder();
  return base.empty() ? Text() : base + u"\\Quorvel";
}

HistoryStore::HistoryStore(Text folder) : folder_(std::move(folder)) {}

Text HistoryStore::PathOf(TextView name) const { return folder_ + u"\\" + Text(name); }

void HistoryStore::SetAside(TextView name, Unreadable why) {
  const Text from = PathOf(name);
  const Text base = from + SetAsideSuffix(why);
  // A file set aside earlier keeps its place: the next free number goes to this one.
  if (data_files::MoveAside(from, base)) return;
  for (int n = 2; n < 1000; ++n) {
    if (data_files::MoveAside(from, base + u"." + FromUtf8(std::to_string(n)))) return;
  }
}

LoadedStore HistoryStore::Load(bool keepHistory) {
  LoadedStore loaded;
  known_.clear();
  if (folder_.empty() || !data_files::FolderExists(folder_)) return loaded;

  std::vector<uint32_t> onDisk;
  bool hasIndex = false;
  for (const Text& name : data_files::FileNames(folder_)) {
    if (EndsWith(name, data_files::kPartialSuffix)) {
      data_files::Remove(PathOf(name));  // a write that was cut off before its swap
    } else if (std::optional<uint32_t> id = EntryIdOfFileName(name)) {
      onDisk.push_back(*id);
      nextId_ = std::max(nextId_, *id + 1);
    } else if (name == IndexFileName()) {
      hasIndex = true;
    }
  }
  std::sort(onDisk.begin(), onDisk.end());

  std::optional<StoredIndex> index;
  if (hasIndex) {
    std::optional<Bytes> bytes = data_files::ReadWhole(PathOf(IndexFileName()), kMaxStoreFileSize);
    ReadOutcome<StoredIndex> read =
        bytes ? ReadIndexFile(*bytes) : ReadOutcome<StoredIndex>{std::nullopt, Unreadable::kDamaged};
    if (read.value) {
      index = std::move(read.value);
    } else {
      SetAside(IndexFileName(), read.why);
    }
  }

  // Only an index that was there and could not be read leaves its entries without order. With no
  // index at all, entry files are those of a first write cut off before its index.
  const bool recovering = hasIndex && !index && !onDisk.empty();
  if (recovering) {
    // Ids grow with every entry written, so their order is the order of the copies.
    index.emplace();
    std::vector<uint32_t>& into = keepHistory ? index->history : index->pinned;
    const std::size_t limit = keepHistory ? kMaxStoredHistory : kMaxStoredPins;
    const std::size_t skip = onDisk.size() > limit ? onDisk.size() - limit : 0;
    into.assign(onDisk.begin() + static_cast<std::ptrdiff_t>(skip), onDisk.end());
  }
  if (!index) {
    for (uint32_t id : onDisk) data_files::Remove(PathOf(EntryFileName(id)));
    data_files::RemoveEmptyFolder(folder_);
    return loaded;
  }

  auto readEntry = [&](uint32_t id) -> std::optional<StoredEntry> {
    const Text name = EntryFileName(id);
    std::optional<Bytes> bytes = data_files::ReadWhole(PathOf(name), kMaxStoreFileSize);
    if (!bytes) return std::nullopt;  // gone: the rest is still worth having
    ReadOutcome<StoredEntry> read = ReadEntryFile(*bytes);
    if (!read.value) {
      SetAside(name, read.why);
      return std::nullopt;
    }
    // A file copied under another entry's name is no file of that entry.
    if (read.value->id != id) {
      SetAside(name, Unreadable::kDamaged);
      return std::nullopt;
    }
    return std::move(read.value);
  };
  std::vector<uint32_t> named;
  for (uint32_t id : index->pinned) {
    if (std::optional<StoredEntry> e = readEntry(id)) loaded.pinned.push_back(std::move(*e));
    named.push_back(id);
  }
  for (uint32_t id : index->history) {
    if (std::optional<StoredEntry> e = readEntry(id)) loaded.history.push_back(std::move(*e));
    named.push_back(id);
  }
  // Entries that no index names: written by a write that was cut off before its index, or left
  // by one cut off before it removed them.
  if (!recovering) {
    for (uint32_t id : onDisk) {
      if (std::find(named.begin(), named.end(), id) == named.end()) {
        data_files::Remove(PathOf(EntryFileName(id)));
      }
    }
  }
  if (loaded.pinned.empty() && loaded.history.empty() && !recovering) {
    // What a write of nothing left when it was cut off.
    data_files::Remove(PathOf(IndexFileName()));
    data_files::RemoveEmptyFolder(folder_);
  }
  return loaded;
}

void HistoryStore::Adopt(const KeptEntry& entry, uint32_t id) {
  known_.push_back(Known{entry, id});
}

std::optional<uint32_t> HistoryStore::IdOf(const KeptEntry& entry) const {
  for (const Known& k : known_) {
    if (k.entry.SameEntryAs(entry)) return k.id;
  }
  return std::nullopt;
}

bool HistoryStore::Write(const KeptState& state) {
  if (folder_.empty()) return false;
  if (state.empty()) {
    if (!data_files::FolderExists(folder_)) {
      known_.clear();
      return true;
    }
    // An empty index first, so that entries left by a write cut off here read as nothing.
    std::optional<Bytes> none = SealIndex(StoredIndex{});
    bool ok = none && data_files::WriteWhole(PathOf(IndexFileName()), *none);
    if (!ok) return false;
    for (const Text& name : data_files::FileNames(folder_)) {
      if (EntryIdOfFileName(name) || EndsWith(name, data_files::kPartialSuffix)) {
        ok = data_files::Remove(PathOf(name)) && ok;
      }
    }
    ok = data_files::Remove(PathOf(IndexFileName())) && ok;
    known_.clear();
    // Files set aside by an earlier run stay, and with them the folder.
    data_files::RemoveEmptyFolder(folder_);
    return ok;
  }
  if (!data_files::MakeFolder(folder_)) return false;

  StoredIndex index;
  std::vector<Known> kept;
  auto place = [&](const KeptEntry& entry, std::vector<uint32_t>& into) {
    std::optional<uint32_t> id = IdOf(entry);
    if (!id) {
      std::optional<StoredEntry> stored = ToStored(entry, nextId_);
      if (!stored) return true;  // nothing of it can be kept
      std::optional<Bytes> sealed = SealEntry(*stored);
      if (!sealed || !data_files::WriteWhole(PathOf(EntryFileName(nextId_)), *sealed)) {
        return false;
      }
      id = nextId_++;
      known_.push_back(Known{entry, *id});
    }
    into.push_back(*id);
    kept.push_back(Known{entry, *id});
    return true;
  };
  for (const KeptEntry& e : state.pinned) {
    if (!place(e, index.pinned)) return false;
  }
  for (const KeptEntry& e : state.history) {
    if (!place(e, index.history)) return false;
  }
  std::optional<Bytes> sealedIndex = SealIndex(index);
  if (!sealedIndex || !data_files::WriteWhole(PathOf(IndexFileName()), *sealedIndex)) {
    return false;
  }
  // Only now that the index no longer names them may the files of entries that left go.
  for (const Known& k : known_) {
    const bool stays = std::any_of(kept.begin(), kept.end(),
                                   [&](const Known& s) { return s.id == k.id; });
    if (!stays) data_files::Remove(PathOf(EntryFileName(k.id)));
  }
  known_ = std::move(kept);
  return true;
}

}  // namespace quorvel
