#pragma once
// Numbers in front of the history menu's entries, counted from the newest, so that a key picks
// an entry. They belong to how the menu is drawn: the entries' captions never carry them.

#include <vector>

#include "platform/menu.h"
#include "platform/text.h"

namespace quorvel {

// Whether the history menu numbers its entries; from the setting "Number Items".
extern bool NumberItems;

// The caption shown for an entry with this number: 1 to 9 carry their digit as access key, 10
// carries its 0, and from 11 on the number has none.
Text NumberedCaption(TextView caption, int number);

// The history menu's lines as shown, numbered when NumberItems is set and there are entries.
void NumberHistoryLines(std::vector<MenuLine>& lines);

}  // namespace quorvel
