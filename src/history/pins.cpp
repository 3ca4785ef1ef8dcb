#include "history/pins.h"

#include "history/clipboard_watcher.h"
#include "history/entry_steps.h"
#include "history/history_host.h"
#include "history/history_list.h"
#include "images/image.h"
#include "platform/errors.h"
#include "platform/message_box.h"

namespace quorvel {

int16_t PinCount = 0;

bool SameValue(const HeldEntry& a, const HeldEntry& b) {
  if (a.image || b.image) return a.image && b.image && *a.image == *b.image;
  return a.text == b.text;
}

void AppendPin(const HeldEntry& entry, const Text& caption) {
  MenuItemArray& pins = PinnedItems();
  const auto k = static_cast<int16_t>(PinCount + 1);
  pins.Load(k);
  PinCount = k;
  pins.SetCaption(k, caption);
  pins.SetTag(k, entry.text);
  if (entry.image) pins.SetImage(k, entry.image, entry.picture);
  ShowPinSeparator(true);
}

namespace {

// The pinned element that holds a value equal to `entry`; 0 when none does.
int16_t EqualPin(const HeldEntry& entry) {
  MenuItemArray& pins = PinnedItems();
  for (int16_t k = 1; k <= PinCount; ++k) {
    if (SameValue(EntryAt(pins, k), entry)) return k;
  }
  return 0;
}

// The history element that holds a value equal to `entry`; 0 when none does.
int16_t EqualHistoryEntry(const HeldEntry& entry) {
  MenuItemArray& items = HistoryItems();
  for (int16_t k = 1; k <= ItemCount; ++k) {
    if (SameValue(EntryAt(items, k), entry)) return k;
  }
  return 0;
}

// Takes element `index` out of the history: the later entries move up one place, and the tip,
// the check mark and the placeholder stand as they would had it never been recorded.
HeldEntry TakeFromHistory(int16_t index) {
  if (index < 1 || index > ItemCount) throw RuntimeError(kErrInvalidArgument);
  MenuItemArray& items = HistoryItems();
  HeldEntry taken = EntryAt(items, index);
  const bool wasNewest = index == ItemCount;
  const bool newestChecked = items.Checked(ItemCount);
  items.Unload(index);
  ShiftHistory(static_cast<int16_t>(index + 1), ItemCount);  // copies no check mark
  --ItemCount;
  if (ItemCount == 0) {
    items.SetVisible(0, true);
    items.SetChecked(0, false);
    ShowFirstHistoryTip();
  } else if (wasNewest) {
    // The clipboard holds the taken entry, not this one: the next tick sees to its check mark.
    items.SetChecked(ItemCount, false);
    ShowHistoryTip(TipOfEntry(EntryAt(items, ItemCount), items.Caption(ItemCount)));
  } else {
    items.SetChecked(ItemCount, newestChecked);
  }
  return taken;
}

HeldEntry TakeFromPins(int16_t index) {
  if (index < 1 || index > PinCount) throw RuntimeError(kErrInvalidArgument);
  MenuItemArray& pins = PinnedItems();
  HeldEntry taken = EntryAt(pins, index);
  for (int16_t k = index; k < PinCount; ++k) {
    const auto next = static_cast<int16_t>(k + 1);
    pins.SetTag(k, pins.Tag(next));
    pins.SetCaption(k, pins.Caption(next));
    pins.SetImage(k, pins.ImageOf(next), pins.Picture(next));
  }
  pins.Unload(PinCount);
  --PinCount;
  if (PinCount == 0) ShowPinSeparator(false);
  return taken;
}

// A change made from the menu: the next tick looks again, but does not take back from the
// clipboard what the user just moved or removed.
void AfterMenuChange() {
  ++HistoryChanges;
  IgnoreClipboardUntilItChanges();
}
}  // namespace

void PinEntry(int16_t index) {
  MenuItemArray& items = HistoryItems();
  const HeldEntry entry = EntryAt(items, index);
  const Text caption = items.Caption(index);
  const bool pinnedAlready = EqualPin(entry) != 0;
  if (!pinnedAlready && PinCount >= kMostPins) {
    MsgBox(kTooManyPinsMessage, kMbOk + kMbIconExclamation, kAppTitle);
    return;
  }
  TakeFromHistory(index);
  if (pinnedAlready) {
    NotifyEntryChanged(EntryChange::kRemoved, entry, false);
  } else {
    AppendPin(entry, caption);
    NotifyEntryChanged(EntryChange::kPinned, entry, true);
  }
  AfterMenuChange();
}

void UnpinEntry(int16_t index) {
  const Text caption = PinnedItems().Caption(index);
  const HeldEntry entry = TakeFromPins(index);
  const Text tip = TipOfEntry(entry, caption);
  MenuItemArray& items = HistoryItems();
  items.SetChecked(ItemCount, false);  // the placeholder's too: it may hide now
  if (const int16_t equal = EqualHistoryEntry(entry)) {
    NotifyEntryChanged(EntryChange::kRemoved, entry, true);
    const Text equalCaption = items.Caption(equal);  // a copy: the element is unloaded on the way
    MoveToNewest(items, equal, equalCaption, tip, false);
  } else {
    AppendToHistory(items, caption, entry, tip, false);
    NotifyEntryChanged(EntryChange::kUnpinned, entry, false);
  }
  AfterMenuChange();
}

void DeleteHistoryEntry(int16_t index) {
  const HeldEntry entry = TakeFromHistory(index);
  NotifyEntryChanged(EntryChange::kRemoved, entry, false);
  AfterMenuChange();
}

void DeletePinnedEntry(int16_t index) {
  const HeldEntry entry = TakeFromPins(index);
  NotifyEntryChanged(EntryChange::kRemoved, entry, true);
  AfterMenuChange();
}

std::vector<OwnMenuLine> HistoryEntryMenu(int16_t index) {
  if (index < 1) return {};
  return {OwnMenuLine{u"&Pin", PinEntry}, OwnMenuLine{u"&Delete", DeleteHistoryEntry}};
}

std::vector<OwnMenuLine> PinnedEntryMenu(int16_t index) {
  if (index < 1) return {};
  return {OwnMenuLine{u"Un&pin", UnpinEntry}, OwnMenuLine{u"&Delete", DeletePinnedEntry}};
}

}  // namespace quorvel
