#include "platform/app.h"

#include <exception>

#include "platform/errors.h"

namespace quorvel::app {
namespace {
std::function<void()>& Cleanup() {
  static std::function<void()> cleanup;
  return cleanup;
}

// The report is a modal box with a message loop of its own. Before it shows, the timers stop and
// the cleanup runs, so that no tick or tray click runs under it (and no second box stacks on the
// first), and no icon is left behind for a program that is already ending.
[[noreturn]] void EndAfterReport(int number, const std::string& description) {
  StopEvents();
  if (auto cleanup = Cleanup()) {
    try {
      cleanup();
    } catch (const std::exception&) {
    }
  }
  ReportUnhandledError(number, description);
  EndProcess(kUnhandledErrorExitCode);
}
}  // namespace

void SetUnhandledErrorCleanup(std::function<void()> cleanup) { Cleanup() = std::move(cleanup); }

void DispatchEvent(const std::function<void()>& handler) {
  if (EventsStopped()) return;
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
