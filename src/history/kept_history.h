#pragma once
// What of the history outlives a run: the pins always, once there are any, and the whole
// history when "Keep History" is on. Changes are handed to a writer thread of their own, so the
// poll never waits for the disk; nothing is written, and no folder made, while there is nothing
// to keep.

#include <cstdint>

#include "history/history_store.h"

namespace quorvel {

// Whether the history is kept when Quorvel ends; off unless the user turns it on.
extern bool KeepHistory;
constexpr char16_t kKeepHistoryKey[] = u"Keep History";

// Puts back what an earlier run kept, into a history that is still empty; `keep` is the
// setting as stored.
void LoadKeptHistory(bool keep);

// Hands the history and the pins to the writer when they changed since the last call. Cheap
// when nothing changed: one comparison.
void SaveHistoryIfChanged();

// Options' OK: turning it off removes what was kept of the history, and keeps the pins.
void ChangeKeepHistory(bool keep);

// Waits until everything handed to the writer is on the disk: at Exit and when Windows ends
// the session.
void FinishSaving();

// Forgets the store and the writer; for tests, which run many programs in one process.
void ResetKeptHistory();

}  // namespace quorvel
