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
};

HostWindow::HostWindow(HostWindowEvents events, uint32_t timerIntervalMs)
    : impl_(std::make_unique<Impl>()) {
  fake::State& s = fake::state();
  impl_->events = std::move(events);
  impl_->interval = timerIntervalMs;
  impl_->picHook = WindowHandle{s.nextHandle++};
  impl_->icon = quorvel::IconHandle{s.nextHandle++};
  s.hostWindow = impl_.get();
  s.events.push_back("host window created");
}

HostWindow::~HostWindow() {
  if (fake::state().hostWindow == impl_.get()) fake::state().hostWindow = nullptr;
}

WindowHandle HostWindow::PicHookHandle() const { return impl_->picHook; }
IconHandle HostWindow::IconHandle() const { return impl_->icon; }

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
    app::DispatchEvent([] {
      if (auto& tick = Host().events.timerTick) tick();
    });
  }
}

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

bool HostWindowExists() { return state().hostWindow != nullptr; }

}  // namespace fake

}  // namespace quorvel
