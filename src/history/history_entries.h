#pragma once
// The history's entries as the rest of the program reads them: the pinned group and the history
// in order, a small observer told after each change, and the way saved entries come back at
// start. The menu elements stay the only place that holds the entries; this reads them there.

#include <cstdint>
#include <memory>
#include <vector>

#include "images/image.h"
#include "platform/text.h"

namespace quorvel {

// One entry: a text, or an image with the empty text. An entry keeps the same shared handles
// while it moves, pinned or not, so a handle held here tells that entry from an equal one.
struct EntryValue {
  SharedText text;
  std::shared_ptr<const Image> image;

  bool SameEntryAs(const EntryValue& other) const {
    return text.SameAs(other.text) && image == other.image;
  }
};

struct HistoryEntries {
  std::vector<EntryValue> pinned;   // in the order pinned: the first pinned first
  std::vector<EntryValue> history;  // oldest first: history.back() is the newest
};
HistoryEntries CurrentEntries();

enum class EntryChange {
  kAdded,     // a new history entry, now the newest
  kMoved,     // a history entry went to the newest place (its text was copied again)
  kRemoved,   // an entry left its group: dropped as the oldest, cut by a lower maximum, deleted
  kPinned,    // a history entry went to the end of the pinned group
  kUnpinned,  // a pinned entry went back to the history as its newest
};

class HistoryObserver {
 public:
  // After the change, which CurrentEntries() already shows. `pinned` says which group the entry
  // is in after the change (for kRemoved: the group it left). Runs on the GUI thread inside the
  // poll's tick or a menu command, so it must return quickly.
  virtual void EntryChanged(EntryChange change, const EntryValue& entry, bool pinned) = 0;

 protected:
  ~HistoryObserver() = default;
};

// One observer at a time; nullptr for none.
void SetHistoryObserver(HistoryObserver* observer);

// At start, before the first tick: saved entries come back, the pins first in their order, then
// the history oldest first. A restored history entry becomes the newest, unchecked (the first
// tick checks it if the clipboard still holds it), and the tip shows it; beyond the maximum the
// oldest drop, and an entry equal to one already in its group is not added twice. Pins beyond
// the most allowed are left out. The observer hears nothing of it.
void RestorePinnedEntry(EntryValue entry);
void RestoreHistoryEntry(EntryValue entry);

}  // namespace quorvel
