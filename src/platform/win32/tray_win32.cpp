#include <windows.h>
#include <shellapi.h>

#include <cstring>

#include "platform/tray.h"

namespace quorvel {

int32_t Shell_NotifyIconA(uint32_t message, const NotifyIconDataA* data) {
  // The record is the shell's first, 88-byte form; cbSize tells the shell so.
  static_assert(sizeof(NotifyIconDataA) == NOTIFYICONDATAA_V1_SIZE);
  NOTIFYICONDATAA record = {};
  std::memcpy(&record, data, sizeof(NotifyIconDataA));
  return ::Shell_NotifyIconA(message, &record) ? 1 : 0;
}

}  // namespace quorvel
