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
// The shell's callback when the user clicks the icon's balloon.
constexpr int32_t kNinBalloonUserClick = 0x405;
// A balloon: its flag, and its icon's kind and manners.
constexpr uint32_t kNifInfo = 0x10;
constexpr uint32_t kNiifUser = 4;                 // the balloon's own icon, hBalloonIcon
constexpr uint32_t kNiifLargeIcon = 0x20;         // that icon at the large icon size
constexpr uint32_t kNiifRespectQuietTime = 0x80;  // not in a new user's first hour, nor in quiet hours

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

// The shell's full record, of 956 bytes on 32-bit Windows. Only a balloon needs it: the icon keeps
// its small record, and this one is sent for one modify that carries NIF_INFO alone.
struct NotifyIconInfoW {
  uint32_t cbSize;
  WindowHandle hWnd;
  uint32_t uID;
  uint32_t uFlags;
  uint32_t uCallbackMessage;
  IconHandle hIcon;
  char16_t szTip[128];
  uint32_t dwState;
  uint32_t dwStateMask;
  char16_t szInfo[256];
  uint32_t uTimeout;
  char16_t szInfoTitle[64];
  uint32_t dwInfoFlags;
  uint8_t guidItem[16];
  IconHandle hBalloonIcon;
};
static_assert(sizeof(NotifyIconInfoW) == 956);
static_assert(offsetof(NotifyIconInfoW, szInfo) == 288);
static_assert(offsetof(NotifyIconInfoW, szInfoTitle) == 804);
static_assert(offsetof(NotifyIconInfoW, dwInfoFlags) == 932);
static_assert(offsetof(NotifyIconInfoW, hBalloonIcon) == 952);

// Returns the shell's success flag.
int32_t Shell_NotifyIconW(uint32_t message, const NotifyIconDataW* data);
int32_t Shell_NotifyIconW(uint32_t message, const NotifyIconInfoW* data);

}  // namespace quorvel
