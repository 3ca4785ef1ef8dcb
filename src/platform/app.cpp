#include "platform/app.h"

#include <exception>

#include "platform/errors.h"

namespace quorvel::app {
namespace {
std::function<void()>& Cleanup() {
  static std::function<void()> cleanup;
  return cleanup;
}

[[noreturn]] void EndAfterReport(int number, const std::string& description) {
  ReportUnhandledError(number, description);
  if (auto cleanup = Cleanup()) {
    try {
      cleanup();
    } catch (const std::exception&) {
    }
  }
  EndProcess();
}
}  // namespace

void SetUnhandledErrorCleanup(std::function<void()> cleanup) { Cleanup() = std::move(cleanup); }

void DispatchEvent(const std::function<void()>& handler) {
  // No exception may cross a window procedure or a timer callback into the system.
  try {
    handler();
  } catch (const RuntimeError& e) {
    EndAfterReport(e.number(), e.what());
  } catch (const std::bad_alloc&) {
    EndAfterReport(kErrOutOfMemory, DescriptionOf(kErrOutOfMemory));
  } catch (const std::exception& e) {
    EndAfterReport(kErrInternal, DescriptionOf(kErrInternal) + ": " + e.what());
  }
}

}  // namespace quorvel::app
