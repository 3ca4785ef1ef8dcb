#pragma once
// Pinned entries and deleting one entry. Pinning takes an entry out of the history into the
// pinned group at the top of the history menu, where no new text and no lower maximum reach it;
// unpinning puts it back as the newest history entry. Both groups live in menu arrays of the
// host window: pins in elements 1 to PinCount of PinnedItems(), in the order pinned.

#include <cstdint>
#include <vector>

#include "platform/menu.h"
#include "platform/text.h"

namespace quorvel {

extern int16_t PinCount;  // 0 to kMostPins

constexpr int16_t kMostPins = 100;
constexpr char16_t kTooManyPinsMessage[] = u"At most 100 entries can be pinned.";

// History element `index` to the end of the pinned group. Refused with a message when the group
// is full; an entry equal to a pin only leaves the history, since it is pinned already.
void PinEntry(int16_t index);
// Pinned element `index` back to the history as its newest entry; an equal history entry moves
// there instead, so that the history keeps each text once.
void UnpinEntry(int16_t index);
// Removes an entry at once. The tip, the check mark and the placeholder then stand as if the entry
// had never been there; the clipboard is not touched, and what it holds now is not recorded
// again until it changes.
void DeleteHistoryEntry(int16_t index);
void DeletePinnedEntry(int16_t index);

// The own menus of a history entry ("&Pin", "&Delete") and of a pinned one ("Un&pin",
// "&Delete"); none for the placeholder.
std::vector<OwnMenuLine> HistoryEntryMenu(int16_t index);
std::vector<OwnMenuLine> PinnedEntryMenu(int16_t index);

}  // namespace quorvel
