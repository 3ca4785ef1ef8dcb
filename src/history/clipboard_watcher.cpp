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

// The clipboard content whose text was too large to read. Reading it again would fail again and
// cost as much each time, a hundred times a second; only a new content is worth a try.
struct GaveUp {
  bool any = false;
  uint32_t sequence = 0;
};
GaveUp g_gaveUp;
}  // namespace

void ResetClipboardWatcher() {
  g_lastLook = LastLook{};
  g_gaveUp = GaveUp{};
}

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
    // A failed read leaves the text empty: with entries nothing changes. A busy clipboard is
    // read again at the next tick, a text too large for memory only once.
    if (!(g_gaveUp.any && g_gaveUp.sequence == sequence)) {
      const int error = ResumeNextError([&] { text = clipboard::GetText(); });
      if (error == kErrOutOfMemory) {
        g_gaveUp = GaveUp{true, sequence};
      } else if (error != 0) {
        complete = false;
      }
    }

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
