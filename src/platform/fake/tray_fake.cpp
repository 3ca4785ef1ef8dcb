#include <string>

#include "platform/fake/fake.h"
#include "platform/tray.h"

namespace quorvel {

int32_t Shell_NotifyIconW(uint32_t message, const NotifyIconDataW* data) {
  fake::state().trayCalls.push_back(fake::TrayCall{message, *data});
  fake::state().events.push_back("Shell_NotifyIconW " + std::to_string(message));
  return fake::state().shellTakesRecords ? 1 : 0;
}

int32_t Shell_NotifyIconW(uint32_t message, const NotifyIconInfoW* data) {
  fake::state().balloonCalls.push_back(fake::BalloonCall{message, *data});
  fake::state().events.push_back("Shell_NotifyIconW balloon " + std::to_string(message));
  return fake::state().shellTakesRecords ? 1 : 0;
}

}  // namespace quorvel
