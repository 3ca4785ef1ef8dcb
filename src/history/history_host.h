#pragma once
// What the history needs from the window that shows it: the menu arrays whose elements hold the
// entries, the separator under the pinned group, and the tray tip. The window hands itself over
// when it is created and takes itself back when it goes, so the history never reaches up into
// the shell for any of them.

#include "platform/menu.h"
#include "platform/text.h"

namespace quorvel {

class HistoryHost {
 public:
  virtual MenuItemArray& HistoryItems() = 0;
  // Elements 1 to PinCount are the pinned entries, in the order pinned; element 0 never shows.
  virtual MenuItemArray& PinnedItems() = 0;
  virtual void ShowPinSeparator(bool shown) = 0;
  // The start of the newest entry, by the tip rule.
  virtual void ShowTip(Text tip) = 0;
  // The tip the icon had before any entry: the history has none again.
  virtual void ShowFirstTip() = 0;

 protected:
  ~HistoryHost() = default;
};

// nullptr when the window goes.
void SetHistoryHost(HistoryHost* host);
HistoryHost* CurrentHistoryHost();

// The host's parts; without a host they fail with kErrInternal, which resume-next steps skip like
// any other failure.
MenuItemArray& HistoryItems();
MenuItemArray& PinnedItems();
void ShowPinSeparator(bool shown);
void ShowHistoryTip(Text tip);
void ShowFirstHistoryTip();

}  // namespace quorvel
