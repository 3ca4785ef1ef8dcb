#pragma once

namespace quorvel {

// The poll timer's tick: records each new clipboard text and keeps the newest entry's check
// mark in line with what the clipboard holds.
void Timer_Timer();

// Forgets what the last tick saw; the next tick looks at the clipboard in full.
void ResetClipboardWatcher();

// What the clipboard holds now is not recorded, until its content changes: the user has just
// pinned or deleted that entry, or put another one above it. The check mark still follows it.
void IgnoreClipboardUntilItChanges();

// True when the last tick looked at the clipboard in full and the history has not changed
// since: until the clipboard changes, another tick would change nothing. While it is false the
// poll's next tick would look again, so a watcher woken only by changes must look again too.
bool WatcherSettled();

}  // namespace quorvel
