#pragma once
// The shell's notification-area call and its record, in the first Unicode form of 152 bytes that
// the shell takes by address: a tip in 16-bit characters shows every script and emoji.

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

struct NotifyIconDataW {
  uint32_t cbSize;
  WindowHandle hWnd;
  uint32_t uID;
  uint32_t uFlags;
  uint32_t uCallbackMessage;
  IconHandle hIcon;
  char16_t szTip[64];
};
static_assert(sizeof(NotifyIconDataW) == 152);
static_assert(offsetof(NotifyIconDataW, cbSize) == 0);
static_assert(offsetof(NotifyIconDataW, hWnd) == 4);
static_assert(offsetof(NotifyIconDataW, uID) == 8);
static_assert(offsetof(NotifyIconDataW, uFlags) == 12);
static_assert(offsetof(NotifyIconDataW, uCallbackMessage) == 16);
static_assert(offsetof(NotifyIconDataW, hIcon) == 20);
static_assert(offsetof(NotifyIconDataW, szTip) == 24);

// Returns the shell's success flag.
int32_t Shell_NotifyIconW(uint32_t message, const NotifyIconDataW* data);

}  // namespace quorvel
