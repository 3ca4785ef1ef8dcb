#include <windows.h>
#include <shellapi.h>

#include <cstring>
#include <optional>

#include "platform/app.h"
#include "platform/tray.h"

namespace quorvel {

namespace {
// Started from the Run key at logon, the program can come before the shell takes icons: the add
// fails, and the "TaskbarCreated" that would bring the icon may have gone out before the host
// window existed, or may never come. So a failed add is tried again every 2 s for 2 minutes.
constexpr UINT kRetryEveryMs = 2000;
constexpr DWORD kRetryForMs = 120000;

struct PendingAdd {
  NOTIFYICONDATAW record;
  DWORD since;
  UINT_PTR timer;
};
std::optional<PendingAdd> g_pending;

bool Send(DWORD message, const NOTIFYICONDATAW& record) {
  NOTIFYICONDATAW copy = record;  // the shell's call takes the record by a non-const pointer
  return ::Shell_NotifyIconW(message, &copy) != FALSE;
}

// A busy shell at logon can take an add and answer too late, and then refuses the next add as a
// duplicate; the shell's answer is the same "no" as when it takes no icons yet. A modify that
// succeeds is how it says the icon is there already, and brings that icon up to date.
bool AddOrModify(const NOTIFYICONDATAW& record) {
  return Send(NIM_ADD, record) || Send(NIM_MODIFY, record);
}

void StopRetrying() {
  if (!g_pending) return;
  KillTimer(nullptr, g_pending->timer);
  g_pending.reset();
}

void CALLBACK RetryAdd(HWND, UINT, UINT_PTR, DWORD) {
  if (!g_pending) return;
  if (app::EventsStopped() || AddOrModify(g_pending->record) ||
      GetTickCount() - g_pending->since >= kRetryForMs) {
    StopRetrying();
  }
}
}  // namespace

int32_t Shell_NotifyIconW(uint32_t message, const NotifyIconDataW* data) {
  // The record is the shell's first Unicode form, 152 bytes; cbSize tells the shell so.
  static_assert(sizeof(NotifyIconDataW) == NOTIFYICONDATAW_V1_SIZE);
  NOTIFYICONDATAW record = {};
  std::memcpy(&record, data, sizeof(NotifyIconDataW));
  switch (message) {
    case NIM_ADD:
      // Also the add after "TaskbarCreated": it starts the 2 minutes anew.
      StopRetrying();
      if (AddOrModify(record)) return 1;
      // A thread timer: its callback runs from whatever message loop the thread is in.
      g_pending = PendingAdd{record, GetTickCount(), SetTimer(nullptr, 0, kRetryEveryMs, RetryAdd)};
      return 0;
    case NIM_MODIFY:
      // The icon added later shows the newest tip, not the one of the failed add.
      if (g_pending) g_pending->record = record;
      return Send(NIM_MODIFY, record) ? 1 : 0;
    case NIM_DELETE:
      StopRetrying();
      return Send(NIM_DELETE, record) ? 1 : 0;
    default:
      return Send(message, record) ? 1 : 0;
  }
}

int32_t Shell_NotifyIconW(uint32_t message, const NotifyIconInfoW* data) {
  static_assert(sizeof(NotifyIconInfoW) == sizeof(NOTIFYICONDATAW));
  NOTIFYICONDATAW record = {};
  std::memcpy(&record, data, sizeof(NotifyIconInfoW));
  return Send(message, record) ? 1 : 0;
}

}  // namespace quorvel
