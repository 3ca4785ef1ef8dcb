#pragma once
// The few window calls the program makes itself, with the system's numbers.

#include <cstdint>

#include "platform/handle.h"

namespace quorvel {

constexpr uint32_t kWmNcLButtonDown = 161;
constexpr uint32_t kHtCaption = 2;

// Releases the mouse capture of this thread; the system's success flag.
int32_t ReleaseCapture();
// Sends a message to a window and waits until it has been handled; the window's result.
int32_t SendMessageA(WindowHandle hWnd, uint32_t message, uint32_t wParam, int32_t lParam);

}  // namespace quorvel
