#include <windows.h>
#include <shellapi.h>

#include <cstring>

#include "platform/tray.h"

namespace quorvel {

int32_t Shell_NotifyIconW(uint32_t message, const NotifyIconDataW* data) {
  // The record is the shell's first Unicode form, 152 bytes; cbSize tells the shell so.
  static_assert(sizeof(NotifyIconDataW) == NOTIFYICONDATAW_V1_SIZE);
  NOTIFYICONDATAW record = {};
  std::memcpy(&record, data, sizeof(NotifyIconDataW));
  return ::Shell_NotifyIconW(message, &record) ? 1 : 0;
}

}  // namespace quorvel
