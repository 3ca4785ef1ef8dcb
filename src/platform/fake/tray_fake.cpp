#include <string>

#include "platform/fake/fake.h"
#include "platform/tray.h"

namespace quorvel {

int32_t Shell_NotifyIconA(uint32_t message, const NotifyIconDataA* data) {
  fake::state().trayCalls.push_back(fake::TrayCall{message, *data});
  fake::state().events.push_back("Shell_NotifyIconA " + std::to_string(message));
  return 1;
}

}  // namespace quorvel
