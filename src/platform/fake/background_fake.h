#pragma once
// The in-memory worker: jobs wait until a test says the worker and the message loop have got to
// them, so a test decides what happens before and after a job is done.

#include <cstddef>

namespace quorvel::fake {

std::size_t PendingBackgroundWork();
// Runs every queued job in order, each followed by its completion as an event on the GUI
// thread; jobs queued meanwhile run too.
void FinishBackgroundWork();
void ForgetBackgroundWork();

}  // namespace quorvel::fake
