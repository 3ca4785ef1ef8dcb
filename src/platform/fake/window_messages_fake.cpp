#include <string>

#include "platform/fake/fake.h"
#include "platform/window_messages.h"

namespace quorvel {

int32_t ReleaseCapture() {
  ++fake::state().releaseCaptures;
  fake::state().events.push_back("ReleaseCapture");
  return 1;
}

int32_t SendMessageA(WindowHandle hWnd, uint32_t message, uint32_t wParam, int32_t lParam) {
  fake::state().sentMessages.push_back(fake::SentMessage{hWnd, message, wParam, lParam});
  fake::state().events.push_back("SendMessageA " + std::to_string(message));
  return 0;
}

}  // namespace quorvel
