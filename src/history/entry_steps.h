#pragma once
// Steps that the history's own files share; nothing outside history/ includes this.

#include <cstdint>
#include <memory>

#include "history/history_entries.h"
#include "platform/menu.h"
#include "platform/text.h"

namespace quorvel {

// What an element holds of its entry: the shared text or image, and the image's picture.
struct HeldEntry {
  SharedText text;
  std::shared_ptr<const Image> image;
  std::shared_ptr<const MenuPicture> picture;

  EntryValue Value() const { return EntryValue{text, image}; }
};

HeldEntry EntryAt(const MenuItemArray& items, int16_t index);

// The tip of an entry: the tip rule for a text, the caption for an image.
Text TipOfEntry(const HeldEntry& entry, const Text& caption);

// Loads the newest history element (index ItemCount, raised already) as the entry, with the check
// mark given; resume-next.
void LoadNewest(MenuItemArray& items, const Text& caption, const HeldEntry& value, bool checked);

// Appends a history entry as the newest, dropping the oldest when the list is full; shows its tip
// and hides the placeholder. Tells the observer of the drop; the caller tells it of the entry.
void AppendToHistory(MenuItemArray& items, const Text& caption, const HeldEntry& value,
                     const Text& tip, bool checked);

// Moves the history entry at `i` to the newest place, keeping its own shared value, with the
// check mark given; shows `tip`.
void MoveToNewest(MenuItemArray& items, int16_t i, const Text& caption, const Text& tip,
                  bool checked);

// Equal values: the same text, or equal images (header and pixels).
bool SameValue(const HeldEntry& a, const HeldEntry& b);

// Loads the entry at the end of the pinned group and shows the group's separator.
void AppendPin(const HeldEntry& entry, const Text& caption);

// The observer, when there is one.
void NotifyEntryChanged(EntryChange change, const HeldEntry& entry, bool pinned);

}  // namespace quorvel
