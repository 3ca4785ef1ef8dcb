#pragma once
// The program's hidden host window: never shown, no taskbar button. It carries the invisible
// picture box that receives the tray icon's callbacks, the poll timer and the window icon. In
// place of the poll it can listen to the system's notice of each clipboard change.

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/handle.h"

namespace quorvel {

struct HostWindowEvents {
  // Mouse-move over the picture box; x and y in twips (pixels times the screen's twips per pixel).
  std::function<void(int16_t button, int16_t shift, float x, float y)> picHookMouseMove;
  std::function<void()> timerTick;
  // While the clipboard listener is on: once for each change of the clipboard's content, the
  // program's own changes included.
  std::function<void()> clipboardUpdate;
  // The one-shot retry timer armed through ArmRetryTimer has run out.
  std::function<void()> retryTick;
  // Raised before the window is unloaded, whatever the reason; a non-zero cancel keeps it.
  std::function<void(int16_t& cancel, int16_t unloadMode)> queryUnload;
  // The shell's notification area was created anew (after the shell restarted).
  std::function<void()> trayRecreated;
  // Windows asks whether the session may end: the last moment to save before the process goes.
  std::function<void()> sessionEnding;
  // The hotkey registered through hotkey::Register was pressed.
  std::function<void()> hotkey;
  // The window's icon changed: the taskbar's colours went from light to dark or back.
  std::function<void()> iconChanged;
};

enum UnloadMode : int16_t {
  kUnloadFormControlMenu = 0,  // a close request sent to the window
  kUnloadFormCode = 1,         // the program unloads it
  kUnloadAppWindows = 2,       // the Windows session ends
};

class HostWindow {
 public:
  HostWindow(HostWindowEvents events, uint32_t timerIntervalMs);
  ~HostWindow();
  HostWindow(const HostWindow&) = delete;
  HostWindow& operator=(const HostWindow&) = delete;

  WindowHandle PicHookHandle() const;
  // The icon at the size the notification area wants at the system's DPI, drawn for the
  // taskbar's colours. It changes when they do; the old one lives until the next change.
  quorvel::IconHandle IconHandle() const;
  // The same icon at the large size, for a balloon.
  quorvel::IconHandle BalloonIconHandle() const;
  // Raises queryUnload first; the window goes only when nothing cancelled.
  void Unload();

  // On: registers for the system's clipboard notices and stops the poll timer; gives false, and
  // the timer keeps running, when the system refuses. Off: unregisters, drops a pending retry and
  // starts the timer again. Either way the result says whether the listener is on.
  bool ListenToClipboard(bool on);
  // A single retryTick after `ms`; arming it again while it waits starts the wait anew.
  void ArmRetryTimer(uint32_t ms);
  void CancelRetryTimer();

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace quorvel
