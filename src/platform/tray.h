#pragma once
// The shell's notification-area call and its record, in the single-byte (ANSI) form of 88 bytes
// that the shell takes by address.

#include <cstddef>
#include <cstdint>

#include "platform/handle.h"

namespace quorvel {

constexpr uint32_t kNimAdd = 0;
constexpr uint32_t kNimModify = 1;
constexpr uint32_t kNimDelete = 2;
constexpr uint32_t kNifMessage = 1;
constexpr uint32_t kNifIcon = 2;
constexpr uint32_t kNifTip = 4;
constexpr uint32_t kWmMouseMove = 512;
// The mouse messages that the shell's callback carries, as the program decodes them.
constexpr int32_t kWmLButtonDown = 513;
constexpr int32_t kWmLButtonUp = 514;
constexpr int32_t kWmLButtonDblClk = 515;
constexpr int32_t kWmRButtonDown = 516;
constexpr int32_t kWmRButtonUp = 517;
constexpr int32_t kWmRButtonDblClk = 518;

struct NotifyIconDataA {
  uint32_t cbSize;
  WindowHandle hWnd;
  uint32_t uID;
  uint32_t uFlags;
  uint32_t uCallbackMessage;
  IconHandle hIcon;
  char szTip[64];
};
static_assert(sizeof(NotifyIconDataA) == 88);
static_assert(offsetof(NotifyIconDataA, cbSize) == 0);
static_assert(offsetof(NotifyIconDataA, hWnd) == 4);
static_assert(offsetof(NotifyIconDataA, uID) == 8);
static_assert(offsetof(NotifyIconDataA, uFlags) == 12);
static_assert(offsetof(NotifyIconDataA, uCallbackMessage) == 16);
static_assert(offsetof(NotifyIconDataA, hIcon) == 20);
static_assert(offsetof(NotifyIconDataA, szTip) == 24);

// Returns the shell's success flag.
int32_t Shell_NotifyIconA(uint32_t message, const NotifyIconDataA* data);

}  // namespace quorvel
