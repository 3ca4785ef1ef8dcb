#include "history/clipboard_watcher.h"

#include "history/history_list.h"
#include "platform/clipboard.h"
#include "platform/errors.h"
#include "shell/frm_main.h"

namespace quorvel {

// Resume-next: a step that fails is skipped; a failing test takes the branch its success would.
void Timer_Timer() {
  MenuItemArray& items = frmMain().mnuItemL;
  Text text;

  bool hasText = true;
  ResumeNext([&] { hasText = clipboard::HasText(); });
  if (!hasText) {
    ResumeNext([&] { items.SetChecked(ItemCount, false); });
    return;
  }

  // A busy clipboard leaves the text empty: with entries nothing changes, and the next tick
  // reads again.
  ResumeNext([&] { text = clipboard::GetText(); });

  bool differs = true;
  ResumeNext([&] { differs = !(items.Tag(ItemCount) == text) && !text.empty(); });
  if (differs) {
    AddToHistory(std::move(text));
    return;
  }
  bool equal = true;
  ResumeNext([&] { equal = items.Tag(ItemCount) == text; });
  if (equal) ResumeNext([&] { items.SetChecked(ItemCount, true); });
}

}  // namespace quorvel
