/*
 * Keeps background jobs queued until a test runs them: Run only queues, and FinishBackgroundWork
 * runs each job and dispatches its completion.
 */
#include <deque>
#include <exception>

#include "platform/app.h"
#include "platform/background.h"
#include "platform/fake/background_fake.h"

namespace quorvel {
namespace {
std::deque<std::function<background::Completion()>>& Queue() {
  static std::deque<std::function<background::Completion()>> queue;
  return queue;
}
}  // namespace

void background::Run(std::function<Completion()> work) { Queue().push_back(std::move(work)); }

namespace fake {

std::size_t PendingBackgroundWork() { return Queue().size(); }

void FinishBackgroundWork() {
  while (!Queue().empty()) {
    // Taken off the queue before it runs, so work queued by a job or its completion joins the same
    // loop.
    std::function<background::Completion()> work = std::move(Queue().front());
    Queue().pop_front();
    background::Completion done;
    try {
      done = work();
    } catch (const std::exception&) {
      continue;  // as the worker thread drops a job that throws
    }
    if (done) app::DispatchEvent(done);
  }
}

void ForgetBackgroundWork() { Queue().clear(); }

}  // namespace fake
}  // namespace quorvel
