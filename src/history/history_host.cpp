/*
 * Keeps the one window that shows the history and forwards each request to it; with no window set,
 * every request throws RuntimeError with kErrInternal.
 */
#include "history/history_host.h"

#include "platform/errors.h"

namespace quorvel {

namespace {
HistoryHost* g_host = nullptr;

HistoryHost& Host() {
  if (g_host == nullptr) throw RuntimeError(kErrInternal, "The history has no window");
  return *g_host;
}
}  // namespace

void SetHistoryHost(HistoryHost* host) { g_host = host; }
HistoryHost* CurrentHistoryHost() { return g_host; }

MenuItemArray& HistoryItems() { return Host().HistoryItems(); }
MenuItemArray& PinnedItems() { return Host().PinnedItems(); }
void ShowPinSeparator(bool shown) { Host().ShowPinSeparator(shown); }
void ShowHistoryTip(Text tip) { Host().ShowTip(std::move(tip)); }
void ShowFirstHistoryTip() { Host().ShowFirstTip(); }

}  // namespace quorvel
