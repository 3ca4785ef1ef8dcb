// One worker thread, made on first use and never ended: the process ends by ExitProcess, which
// stops it wherever it is, and a job holds nothing that must be given back.
#include <windows.h>

#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>

#include "platform/app.h"
#include "platform/background.h"
#include "platform/win32/handles.h"

namespace quorvel::background {
namespace {

constexpr UINT kJobsDone = WM_APP + 1;

class Worker {
 public:
  // On the GUI thread: the window that hears of finished jobs belongs to the thread that makes
  // it, and its messages arrive through every message loop there, a menu's and a dialog's too.
  Worker() {
    WNDCLASSW wc = {};
    wc.lpfnWndProc = WindowProc;
    wc.hInstance = win32::Instance();
    wc.lpszClassName = L"QuorvelWorker";
    RegisterClassW(&wc);
    window_ = CreateWindowExW(0, wc.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                              wc.hInstance, nullptr);
    std::thread([this] { Loop(); }).detach();
  }

  void Add(std::function<Completion()> work) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      jobs_.push_back(std::move(work));
    }
    wake_.notify_one();
  }

 private:
  void Loop() {
    for (;;) {
      std::function<Completion()> work;
      {
        std::unique_lock<std::mutex> lock(mutex_);
        wake_.wait(lock, [this] { return !jobs_.empty(); });
        work = std::move(jobs_.front());
        jobs_.pop_front();
      }
      Completion done;
      try {
        done = work();
      } catch (const std::exception&) {
        continue;  // the job is dropped; what it was to replace stays as it was
      }
      work = nullptr;  // what the job held goes now, on this thread
      if (!done) continue;
      {
        std::lock_guard<std::mutex> lock(mutex_);
        done_.push_back(std::move(done));
      }
      PostMessageW(window_, kJobsDone, 0, 0);
    }
  }

  // Runs on the GUI thread.
  void RunCompletions() {
    for (;;) {
      Completion done;
      {
        std::lock_guard<std::mutex> lock(mutex_);
        if (done_.empty()) return;
        done = std::move(done_.front());
        done_.pop_front();
      }
      app::DispatchEvent(done);
    }
  }

  static LRESULT CALLBACK WindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);

  HWND window_ = nullptr;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<Completion()>> jobs_;
  std::deque<Completion> done_;
};

Worker& TheWorker() {
  // Never destroyed: the detached thread may still use it while the process ends.
  static Worker* worker = new Worker();
  return *worker;
}

LRESULT CALLBACK Worker::WindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == kJobsDone) {
    TheWorker().RunCompletions();
    return 0;
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

}  // namespace

void Run(std::function<Completion()> work) { TheWorker().Add(std::move(work)); }

}  // namespace quorvel::background
