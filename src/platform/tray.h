#pragma once
// The shell's notification-area call and its record, in the first Unicode form of 152 bytes that
// the shell takes by address: a tip in 16-bit characters shows every script and emoji.

#include <cstddef>
#include <cstdint>

namespace quorvel {

constexpr uint32_t kNimAdd = 0;
constexpr uint32_t kNimModify = 1;
constexpr uint32_t kNimDelete = 2;
constexpr uint32_t kNifMessage = 1;
constexpr uint32_t kNifIcon = 2;
constexpr uint32_t kNifTip = 4;
constexpr uint32_t kWmMouseMove = 512;

// Handles are 32 bits wide in the record, as they are on 32-bit Windows.
struct NotifyIconDataW {
  uint32_t cbSize;
  uint32_t hWnd;
  uint32_t uID;
  uint32_t uFlags;
  uint32_t uCallbackMessage;
  uint32_t hIcon;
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
