#pragma once
// The folder that keeps the pins, and the history when the user asks for it, between runs. A
// write changes only what changed: the files of new entries first, then the index in one swap,
// then the files of entries that left. Killed between any two steps, the folder reads back as
// the state before the write or the state after it.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "history/history_entries.h"
#include "history/store_format.h"
#include "images/image.h"
#include "platform/text.h"

namespace quorvel {

// The store knows an entry by its shared handles, so an entry that only moved, or was pinned, is
// not written again.
using KeptEntry = EntryValue;

// What is to be kept: the pins in the order pinned, the history oldest first.
struct KeptState {
  std::vector<KeptEntry> pinned;
  std::vector<KeptEntry> history;
  bool empty() const { return pinned.empty() && history.empty(); }
};

// What a run finds in the folder, entries in the same order as KeptState's.
struct LoadedStore {
  std::vector<StoredEntry> pinned;
  std::vector<StoredEntry> history;
};

class HistoryStore {
 public:
  // `folder`: the store's own folder, made at the first write that has something to keep.
  explicit HistoryStore(Text folder);

  // Reads what an earlier run kept. A file that cannot be read is set aside with a name that
  // says why, never overwritten, and the rest is read. Files that a killed write left behind
  // are removed. When the index cannot be read, the entry files are read in the order written,
  // as pins when `keepHistory` is off (only pins were kept then) and as history when it is on.
  LoadedStore Load(bool keepHistory);

  // The entry that the program made of the loaded entry `id`: written already.
  void Adopt(const KeptEntry& entry, uint32_t id);

  // Brings the folder to `state`. An empty state removes every file of ours and the folder.
  // False when a step failed; what is on disk is then a whole earlier state, and the next write
  // tries again.
  bool Write(const KeptState& state);

  const Text& folder() const { return folder_; }

 private:
  struct Known {
    KeptEntry entry;
    uint32_t id;
  };
  std::optional<uint32_t> IdOf(const KeptEntry& entry) const;
  Text PathOf(TextView name) const;
  void SetAside(TextView name, Unreadable why);

  Text folder_;
  std::vector<Known> known_;
  uint32_t nextId_ = 1;
};

// The store's folder: "Quorvel" under the user's local application data.
Text StoreFolder();

}  // namespace quorvel
