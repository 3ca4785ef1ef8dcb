/*
 * Gives the rest of the program the entries held in the pinned and history menu arrays, passes
 * each change to the one observer, and brings saved entries back at start. Restoring turns an
 * entry into what an element holds, skips one equal to an entry already in its group, and counts a
 * change in HistoryChanges so the poll looks again.
 */
#include "history/history_entries.h"

#include "history/entry_steps.h"
#include "history/history_host.h"
#include "history/history_list.h"
#include "history/image_settings.h"
#include "history/pins.h"
#include "images/thumbnail.h"
#include "platform/errors.h"

namespace quorvel {

namespace {
HistoryObserver* g_observer = nullptr;

Text CaptionOfEntry(const EntryValue& entry) {
  return entry.image ? ImageCaption(entry.image->width(), entry.image->height())
                     : CaptionOf(entry.text.get());
}

// The entry as an element holds it: an image gets its picture, made once, here.
HeldEntry Held(EntryValue entry) {
  // An image entry is left with the empty text; when no thumbnail can be made, its picture stays
  // null.
  HeldEntry held{std::move(entry.text), std::move(entry.image), nullptr};
  if (held.image) {
    held.text = SharedText();
    std::optional<Thumbnail> thumbnail = MakeThumbnail(*held.image, PreviewBox());
    if (thumbnail) {
      held.picture = std::make_shared<const MenuPicture>(
          MenuPicture{thumbnail->width, thumbnail->height, std::move(thumbnail->pixels)});
    }
  }
  return held;
}

bool Restorable(const EntryValue& entry) {
  if (entry.image) return true;
  // A text of "-" would show as a separator line and an empty text holds nothing, so neither comes
  // back; every image does.
  return !entry.text.empty() && !(entry.text == u"-");
}
}  // namespace

HistoryEntries CurrentEntries() {
  HistoryEntries out;
  const MenuItemArray& pins = PinnedItems();
  for (int16_t k = 1; k <= PinCount; ++k) out.pinned.push_back(EntryAt(pins, k).Value());
  const MenuItemArray& items = HistoryItems();
  for (int16_t k = 1; k <= ItemCount; ++k) out.history.push_back(EntryAt(items, k).Value());
  return out;
}

void SetHistoryObserver(HistoryObserver* observer) { g_observer = observer; }

void NotifyEntryChanged(EntryChange change, const HeldEntry& entry, bool pinned) {
  if (g_observer != nullptr) g_observer->EntryChanged(change, entry.Value(), pinned);
}

void RestorePinnedEntry(EntryValue entry) {
  if (!Restorable(entry) || PinCount >= kMostPins) return;
  const Text caption = CaptionOfEntry(entry);
  const HeldEntry held = Held(std::move(entry));
  const MenuItemArray& pins = PinnedItems();
  for (int16_t k = 1; k <= PinCount; ++k) {
    if (SameValue(EntryAt(pins, k), held)) return;
  }
  AppendPin(held, caption);
  ++HistoryChanges;
}

void RestoreHistoryEntry(EntryValue entry) {
  if (!Restorable(entry)) return;
  MenuItemArray& items = HistoryItems();
  const Text caption = CaptionOfEntry(entry);
  items.SetChecked(ItemCount, false);
  ++HistoryChanges;
  // Nobody is told: what comes back was saved already.
  HistoryObserver* observer = g_observer;
  // MoveToNewest and AppendToHistory tell the observer of moves and drops; with it cleared, those
  // notices go nowhere until it is put back below.
  g_observer = nullptr;
  const HeldEntry held = Held(std::move(entry));
  const Text tip = TipOfEntry(held, caption);
  bool moved = false;
  // Only the first equal entry moves; with none, the entry is appended and the oldest drops when
  // the list is full.
  for (int16_t k = 1; k <= ItemCount && !moved; ++k) {
    if (SameValue(EntryAt(items, k), held)) {
      MoveToNewest(items, k, caption, tip, false);
      moved = true;
    }
  }
  if (!moved) AppendToHistory(items, caption, held, tip, false);
  g_observer = observer;
}

}  // namespace quorvel
