#pragma once
// What the spy inside Quorvel's GUI thread reports to the driver, through shared memory.
// Counters only ever grow; a reader takes one, acts, and waits for it to move.

#include <windows.h>

namespace quorvel::e2e {

constexpr wchar_t kSpyMappingName[] = L"QuorvelE2ESpyState";
// A message the driver posts to the host window to learn that everything queued before it ran.
constexpr wchar_t kSpySyncMessage[] = L"QuorvelE2ESpySync";
constexpr int kSpyMaxLines = 128;
constexpr int kSpyTextChars = 256;

// One item of the pop-up menu, as the menu itself holds it.
struct SpyLine {
  UINT type;   // MFT_* bits: MFT_SEPARATOR
  UINT state;  // MFS_* bits: MFS_CHECKED, MFS_DISABLED
  LONG bitmapWidth, bitmapHeight;  // the item's bitmap beside its caption; 0 × 0 for none
  WCHAR text[kSpyTextChars];
  RECT rect;  // on the screen, once the menu has drawn itself
};

struct SpyState {
  volatile LONG ticks;        // WM_TIMER messages the thread has taken from its queue
  volatile LONG menusOpened;  // raised after `lines` holds the menu that opened
  volatile LONG menusIdle;    // the open menu has drawn itself and waits for input
  volatile LONG menusClosed;
  // menusOpened as it stood when a menu last waited for input: the menu that `lines` holds has
  // drawn itself, its item places are read, once this reaches its number.
  volatile LONG idleMenu;
  LONG highlightedLine;  // the open menu's highlighted line when it last waited for input; -1: none
  LONG lineCount;
  SpyLine lines[kSpyMaxLines];
  volatile LONG clipboardUpdates;  // WM_CLIPBOARDUPDATE messages taken from the queue
  volatile LONG syncs;             // kSpySyncMessage messages taken from the queue
};

}  // namespace quorvel::e2e
