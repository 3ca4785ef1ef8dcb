#include <cstring>
#include <new>
#include <utility>

#include "platform/app.h"
#include "platform/clipboard.h"
#include "platform/errors.h"
#include "platform/fake/fake.h"
#include "platform/host_window.h"
#include "platform/menu.h"
#include "platform/tray.h"

namespace quorvel {
namespace fake {

State& state() {
  static State s;
  return s;
}

void Reset() {
  DiscardForms();
  state() = State{};
}

void CopyText(TextView text) {
  ClipboardState& c = state().clipboard;
  c.formats.clear();
  c.text = Text(text);
  ++c.sequence;
}

void CopyNonText() {
  ClipboardState& c = state().clipboard;
  c.formats = {{"PNG", std::nullopt}};
  c.text.reset();
  ++c.sequence;
}

void MarkClipboard(const std::string& format, std::optional<uint32_t> dword) {
  state().clipboard.formats[format] = dword;
  ++state().clipboard.sequence;
}

void ChangeClipboard() { ++state().clipboard.sequence; }

}  // namespace fake

// ---- text conversions: the fake's code page is Latin-1, with "?" for what it lacks.
std::string ToAnsi(TextView text) {
  std::string out;
  for (char16_t c : text) out += c < 256 ? static_cast<char>(c) : '?';
  return out;
}

Text FromAnsi(std::string_view ansi) {
  Text out;
  for (char c : ansi) out += static_cast<char16_t>(static_cast<unsigned char>(c));
  return out;
}

// ---- clipboard
namespace clipboard {
namespace {
bool MarkedSensitive(const fake::ClipboardState& c, bool* needsOpen) {
  for (const char* name : {"Clipboard Viewer Ignore", "ExcludeClipboardContentFromMonitorProcessing"}) {
    if (c.formats.count(name)) return true;
  }
  for (const char* name : {"CanIncludeInClipboardHistory", "CanUploadToCloudClipboard"}) {
    auto it = c.formats.find(name);
    if (it == c.formats.end()) continue;
    *needsOpen = true;
    if (it->second.has_value() && *it->second == 0) return true;
  }
  return false;
}

void Open() {
  fake::ClipboardState& c = fake::state().clipboard;
  ++c.opens;
  if (c.busy) throw RuntimeError(kErrClipboardBusy);
}
}  // namespace

bool HasText() {
  ++fake::state().clipboard.looks;
  const fake::ClipboardState& c = fake::state().clipboard;
  if (!c.text.has_value()) return false;
  bool needsOpen = false;
  bool marked = MarkedSensitive(c, &needsOpen);
  if (needsOpen) Open();  // the DWORD markers' data can only be read with the clipboard open
  return !marked;
}

Text GetText() {
  ++fake::state().clipboard.looks;
  Open();
  const fake::ClipboardState& c = fake::state().clipboard;
  bool needsOpen = false;
  if (MarkedSensitive(c, &needsOpen)) throw RuntimeError(kErrClipboardBusy);
  if (c.text && c.dataLost) throw RuntimeError(kErrClipboardBusy);
  if (c.outOfMemory) throw std::bad_alloc();
  return c.text.value_or(Text());
}

void Clear() {
  Open();
  fake::ClipboardState& c = fake::state().clipboard;
  c.text.reset();
  c.formats.clear();
  ++c.sequence;
}

void SetText(TextView text) {
  if (fake::state().clipboard.outOfMemory) throw std::bad_alloc();
  Open();
  fake::CopyText(text);
}

uint32_t SequenceNumber() { return fake::state().clipboard.sequence; }

}  // namespace clipboard

// ---- tray
int32_t Shell_NotifyIconW(uint32_t message, const NotifyIconDataW* data) {
  fake::state().trayCalls.push_back(fake::TrayCall{message, *data});
  fake::state().events.push_back("Shell_NotifyIconW " + std::to_string(message));
  return 1;
}

// ---- menus
void PopupMenu(const Menu& menu, const std::optional<ScreenPoint>& at) {
  std::vector<MenuLine> lines = menu.VisibleLines();
  fake::state().popups.push_back(fake::PopupRecord{menu.Caption(), lines, at});
  std::optional<std::size_t> chosen;
  if (fake::state().onPopup) chosen = fake::state().onPopup(lines);
  if (chosen && *chosen < lines.size() && lines[*chosen].enabled && !lines[*chosen].IsSeparator()) {
    lines[*chosen].click();
  }
}

// ---- host window
struct HostWindow::Impl {
  HostWindowEvents events;
  uint32_t interval;
  uint32_t picHook;
  uint32_t icon;
};

HostWindow::HostWindow(HostWindowEvents events, uint32_t timerIntervalMs)
    : impl_(std::make_unique<Impl>()) {
  fake::State& s = fake::state();
  impl_->events = std::move(events);
  impl_->interval = timerIntervalMs;
  impl_->picHook = s.nextHandle++;
  impl_->icon = s.nextHandle++;
  s.hostWindow = impl_.get();
  s.events.push_back("host window created");
}

HostWindow::~HostWindow() {
  if (fake::state().hostWindow == impl_.get()) fake::state().hostWindow = nullptr;
}

uint32_t HostWindow::PicHookHandle() const { return impl_->picHook; }
uint32_t HostWindow::IconHandle() const { return impl_->icon; }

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

// ---- message box
MsgBoxResult MsgBox(TextView prompt, int32_t style, TextView title) {
  fake::State& s = fake::state();
  s.msgBoxes.push_back(fake::MsgBoxRecord{Text(prompt), style, title.empty() ? Text(kAppTitle) : Text(title)});
  s.events.push_back("message box");
  if (s.whileMsgBoxOpen) s.whileMsgBoxOpen();
  if (s.msgBoxAnswers.empty()) throw std::logic_error("unexpected message box: " + ToUtf8(prompt));
  MsgBoxResult answer = s.msgBoxAnswers.front();
  s.msgBoxAnswers.erase(s.msgBoxAnswers.begin());
  return answer;
}

// ---- application
namespace app {
void Beep() { ++fake::state().beeps; }
bool PrevInstance() { return fake::state().otherInstanceRunning; }
void EndProcess() {
  fake::state().events.push_back("process ended");
  throw fake::ProcessEnded{};
}
float TwipsPerPixelX() { return fake::state().twipsPerPixelX; }
void ReportUnhandledError(int number, const std::string& description) {
  fake::state().unhandledErrors.emplace_back(number, description);
}
}  // namespace app

}  // namespace quorvel
