#include "history/menu_numbers.h"

#include <string>

#include "history/history_list.h"
#include "history/pins.h"

namespace quorvel {

bool NumberItems = false;

Text NumberedCaption(TextView caption, int number) {
  Text digits = FromUtf8(std::to_string(number));
  Text prefix;
  if (number <= 9) {
    prefix = u"&" + digits;
  } else if (number == 10) {
    prefix = u"1&0";
  } else {
    prefix = digits;
  }
  return prefix + u" " + Text(caption);
}

void NumberHistoryLines(std::vector<MenuLine>& lines) {
  // With no entries the only history line is the placeholder, which no number picks.
  if (!NumberItems || ItemCount == 0) return;
  // Pinned entries and their separator stand above the history and carry no number.
  const int first = PinCount > 0 ? PinCount + 1 : 0;
  const int count = static_cast<int>(lines.size());
  for (int i = first; i < count; ++i) {
    lines[static_cast<std::size_t>(i)].caption =
        NumberedCaption(lines[static_cast<std::size_t>(i)].caption, count - i);
  }
}

}  // namespace quorvel
