#include <optional>
#include <stdexcept>
#include <utility>

#include "platform/app.h"
#include "platform/fake/fake.h"
#include "platform/host_window.h"

namespace quorvel {

struct HostWindow::Impl {
  HostWindowEvents events;
  uint32_t interval;
  WindowHandle picHook;
  quorvel::IconHandle icon;
  bool listening = false;  // the poll timer runs while this is off
  int pendingUpdates = 0;  // clipboard notices queued, not yet delivered
  std::optional<uint64_t> retryArmedAt;  // the timer step in which the retry was armed
  quorvel::IconHandle largeIcon;
};

HostWindow::HostWindow(HostWindowEvents events, uint32_t timerIntervalMs)
    : impl_(std::make_unique<Impl>()) {
  fake::State& s = fake::state();
  impl_->events = std::move(events);
  impl_->interval = timerIntervalMs;
  impl_->picHook = WindowHandle{s.nextHandle++};
  impl_->icon = quorvel::IconHandle{s.nextHandle++};
  impl_->largeIcon = quorvel::IconHandle{s.nextHandle++};
  s.hostWindow = impl_.get();
  s.events.push_back("host window created");
}

HostWindow::~HostWindow() {
  if (fake::state().hostWindow == impl_.get()) fake::state().hostWindow = nullptr;
}

WindowHandle HostWindow::PicHookHandle() const { return impl_->picHook; }
IconHandle HostWindow::IconHandle() const { return impl_->icon; }
IconHandle HostWindow::BalloonIconHandle() const { return impl_->largeIcon; }

bool HostWindow::ListenToClipboard(bool on) {
  fake::State& s = fake::state();
  if (on && !impl_->listening && !s.clipboardListenerRefused && !s.eventsStopped) {
    impl_->listening = true;
    s.events.push_back("clipboard listener on");
  } else if (!on && impl_->listening) {
    impl_->listening = false;
    impl_->pendingUpdates = 0;
    impl_->retryArmedAt.reset();
    s.events.push_back("clipboard listener off");
  }
  return impl_->listening;
}

void HostWindow::ArmRetryTimer(uint32_t /*ms*/) {
  if (!fake::state().eventsStopped) impl_->retryArmedAt = fake::state().timerSteps;
}

void HostWindow::CancelRetryTimer() { impl_->retryArmedAt.reset(); }

void HostWindow::Unload() {
  int16_t cancel = 0;
  if (impl_->events.queryUnload) impl_->events.queryUnload(cancel, kUnloadFormCode);
  if (cancel == 0) fake::state().hostWindow = nullptr;
}

namespace fake {
namespace {
HostWindow::Impl& Host() {
  if (state().hostWindow == nullptr) throw std::logic_error("no host window");
  return *state().hostWindow;
}
}  // namespace

void TickTimer(int ticks) {
  for (int i = 0; i < ticks; ++i) {
    if (state().hostWindow == nullptr) {
      // A tick without its window is a fault of the program, reported as any other.
      app::DispatchEvent([] { Host(); });
      continue;
    }
    HostWindow::Impl& host = *state().hostWindow;
    const uint64_t step = state().timerSteps++;
    // Posted notices come before timers, as in a real message queue.
    while (state().hostWindow == &host && host.pendingUpdates > 0) {
      --host.pendingUpdates;
      ++state().clipboardUpdatesDelivered;
      app::DispatchEvent([&host] {
        if (auto& update = host.events.clipboardUpdate) update();
      });
    }
    if (state().hostWindow != &host) return;
    if (!host.listening) {
      app::DispatchEvent([&host] {
        if (auto& tick = host.events.timerTick) tick();
      });
    }
    // Armed before this step began, so its wait is over; one armed (again) during it waits.
    if (host.retryArmedAt && *host.retryArmedAt <= step) {
      host.retryArmedAt.reset();
      if (state().dropRetries) continue;
      app::DispatchEvent([&host] {
        if (auto& retry = host.events.retryTick) retry();
      });
    }
  }
}

void NoteClipboardChange() {
  if (HostWindow::Impl* host = state().hostWindow; host != nullptr && host->listening) {
    ++host->pendingUpdates;
  }
}

bool ClipboardListening() { return state().hostWindow != nullptr && state().hostWindow->listening; }
bool RetryArmed() { return state().hostWindow != nullptr && state().hostWindow->retryArmedAt; }

void TrayCallback(uint32_t mouseMessage) {
  app::DispatchEvent([mouseMessage] {
    if (auto& move = Host().events.picHookMouseMove) {
      move(0, 0, static_cast<float>(mouseMessage) * state().twipsPerPixelX, 0);
    }
  });
}

void CloseRequest(int16_t unloadMode) {
  app::DispatchEvent([unloadMode] {
    int16_t cancel = 0;
    if (auto& query = Host().events.queryUnload) query(cancel, unloadMode);
    if (cancel == 0) state().hostWindow = nullptr;
  });
}

void QueryEndSession() {
  app::DispatchEvent([] {
    if (auto& ending = Host().events.sessionEnding) ending();
  });
}

void ShellRestarted() {
  app::DispatchEvent([] {
    if (auto& recreated = Host().events.trayRecreated) recreated();
  });
}

void PressHotkey(const Hotkey& hotkey) {
  if (state().registeredHotkey != hotkey) return;
  app::DispatchEvent([] {
    if (auto& pressed = Host().events.hotkey) pressed();
  });
}

void TaskbarColoursChanged() {
  app::DispatchEvent([] {
    Host().icon = quorvel::IconHandle{state().nextHandle++};
    Host().largeIcon = quorvel::IconHandle{state().nextHandle++};
    if (auto& changed = Host().events.iconChanged) changed();
  });
}

bool HostWindowExists() { return state().hostWindow != nullptr; }

}  // namespace fake

}  // namespace quorvel
