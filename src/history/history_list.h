#pragma once
// The history of clipboard texts. It has no store of its own: the entries live in the elements
// of the history menu's item array, element 1 the oldest, element ItemCount the newest.

#include <cstdint>
#include <functional>

#include "images/image.h"
#include "platform/menu.h"
#include "platform/text.h"

namespace quorvel {

extern int16_t ItemCount;  // number of entries, 0 to MaxItems
extern int16_t MaxItems;   // 1 to 100

// Counts the changes of the list (records, moves, drops, a new maximum), so that the poll can
// tell an idle tick from one that must look again.
extern uint32_t HistoryChanges;

constexpr int16_t kDefaultMaxItems = 25;
constexpr int16_t kLowestMaxItems = 1;
constexpr int16_t kHighestMaxItems = 100;
constexpr std::size_t kCaptionLength = 50;

void AddToHistory(Text text);
// Records an image read from the clipboard: the same list and rules as texts, an equal image
// (header and pixels) moved to the newest place.
void AddImageToHistory(Image image);
void ShiftHistory(int16_t first, int16_t last);
Text EscapeAmpersands(Text text);
void UnloadHistoryItem(int16_t index);
void ApplyMaxItems(int16_t newMax);
void mnuItemL_Click(int16_t Index);
// Choosing a pinned entry restores it as choosing any entry does; the next tick then records it
// in the history as usual.
void mnuPinL_Click(int16_t Index);
// Puts the entry at `index` of `items` back on the clipboard. True when the clipboard now holds
// it; otherwise the user has heard a short beep and the clipboard holds what it held before.
bool RestoreEntry(const MenuItemArray& items, int16_t index);

// The menu line and the tray tip that show a text: one line, trimmed, at most 50 units and
// never half a character.
Text CaptionOf(TextView text);
Text TipOf(TextView text);

// Runs a change of the clipboard; when another program keeps the clipboard busy past the
// platform's retries, or memory for the text cannot be had, the user hears a short beep instead
// of the program failing.
void ChangeClipboardOrBeep(const std::function<void()>& change);

}  // namespace quorvel
