#pragma once
// What the history needs from the window that shows it: the menu array whose elements hold the
// entries, and the tray tip. The window hands itself over when it is created and takes itself
// back when it goes, so the history never reaches up into the shell for either.

#include "platform/menu.h"
#include "platform/text.h"

namespace quorvel {

class HistoryHost {
 public:
  virtual MenuItemArray& HistoryItems() = 0;
  // The start of the newest entry, by the tip rule.
  virtual void ShowTip(Text tip) = 0;

 protected:
  ~HistoryHost() = default;
};

// nullptr when the window goes.
void SetHistoryHost(HistoryHost* host);

// The host's menu array; without a host it fails with kErrInternal, which resume-next steps
// skip like any other failure.
MenuItemArray& HistoryItems();
void ShowHistoryTip(Text tip);

}  // namespace quorvel
