#pragma once
// Work too long for the poll's 10 ms tick (making a screenshot a PNG), done on the program's one
// worker thread. The handoff is one function: the work runs there and returns what is to happen
// with its result, which then runs on the GUI thread as an event of its own, like a tick, so the
// program's state is only ever touched by the GUI thread.

#include <functional>

namespace quorvel::background {

// What runs on the GUI thread once the work is done; empty for nothing.
using Completion = std::function<void()>;

// Queues `work`; jobs run one after another in the order given. The work must read nothing that
// the GUI thread may change meanwhile (hand it shared, unchanging data), and an exception it
// throws drops the job. The completion runs between other events, also while a menu or a
// dialog is open.
void Run(std::function<Completion()> work);

}  // namespace quorvel::background
