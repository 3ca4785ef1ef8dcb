#include <string>

#include "platform/fake/fake.h"
#include "platform/tray.h"

namespace quorvel {

int32_t Shell_NotifyIconW(uint32_t message, const NotifyIconDataW* data) {
  fake::state().trayCalls.push_back(fake::TrayCall{message, *data});
  fake::state().events.push_back("Shell_NotifyIconW " + std::to_string(message));
  return 1;
}

}  // namespace quorvel
