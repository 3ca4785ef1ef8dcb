#include "history/clipboard_watcher.h"

#include "history/history_list.h"
#include "platform/clipboard.h"
#include "platform/errors.h"
#include "shell/frm_main.h"

namespace quorvel {

namespace {
// Only the benchmark builds the program without the idle skip, to measure what it saves.
#ifdef QUORVEL_READ_EVERY_TICK
constexpr bool kSkipIdleTicks = false;
#else
constexpr bool kSkipIdleTicks = true;
#endif

// What the last tick that looked at the clipboard in full saw. While neither the clipboard nor
// the history has changed since, a tick would come to the same outcome, so it does nothing:
// no open, no read, no comparison, however long the text.
struct LastLook {
  bool complete = false;
  uint32_t sequence = 0;
  uint32_t historyChanges = 0;
};
LastLook g_lastLook;
}  // namespace

void ResetClipboardWatcher() { g_lastLook = LastLook{}; }

// Resume-next: a step that fails is skipped; a failing test takes the branch its success would.
void Timer_Timer() {
  // Taken before the clipboard is looked at, so a change during this tick shows at the next.
  const uint32_t sequence = clipboard::SequenceNumber();
  const uint32_t historyChanges = HistoryChanges;
  if (kSkipIdleTicks && g_lastLook.complete && g_lastLook.sequence == sequence &&
      g_lastLook.historyChanges == historyChanges) {
    return;
  }
  bool complete = true;

  MenuItemArray& items = frmMain().mnuItemL;
  Text text;

  bool hasText = true;
  complete &= ResumeNext([&] { hasText = clipboard::HasText(); });
  if (!hasText) {
    ResumeNext([&] { items.SetChecked(ItemCount, false); });
  } else {
    // A busy clipboard leaves the text empty: with entries nothing changes, and the next tick
    // reads again.
    complete &= ResumeNext([&] { text = clipboard::GetText(); });

    bool differs = true;
    ResumeNext([&] { differs = !(items.Tag(ItemCount) == text) && !text.empty(); });
    if (differs) {
      AddToHistory(std::move(text));
    } else {
      bool equal = true;
      ResumeNext([&] { equal = items.Tag(ItemCount) == text; });
      if (equal) ResumeNext([&] { items.SetChecked(ItemCount, true); });
    }
  }
  g_lastLook = LastLook{complete, sequence, historyChanges};
}

}  // namespace quorvel
