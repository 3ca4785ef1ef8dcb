#pragma once
// The in-memory toolkit: what the program did is plain data that tests read, and what the world
// does (another program copying, holding the clipboard open, the user choosing a menu item) is
// scripted by the test. Time moves only when a test ticks the timer.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/fake/data_files_fake.h"
#include "platform/fake/file_system_fake.h"
#include "platform/fake/registry_fake.h"
#include "platform/forms.h"
#include "platform/host_window.h"
#include "platform/hotkey.h"
#include "platform/keyboard.h"
#include "platform/menu.h"
#include "platform/message_box.h"
#include "platform/text.h"
#include "platform/tray.h"

namespace quorvel::fake {

// Thrown by app::EndProcess so that a test sees the process end; it is no std::exception, so no
// handler of the program can swallow it.
struct ProcessEnded {
  uint32_t exitCode = 0;
};

// The calls a restore is made of, as the system could refuse each.
enum class ClipboardStep { kAlloc, kLock, kOpen, kEmpty, kSet };

struct ClipboardState {
  std::optional<Text> text;  // nullopt: no text format on the clipboard
  std::optional<std::vector<uint8_t>> dib, png;  // CF_DIB and "PNG", when there
  // Other named formats, with the DWORD that some of them carry as data.
  std::map<std::string, std::optional<uint32_t>> formats;
  bool busy = false;  // another program holds it open
  bool dataLost = false;     // text on offer, but its data cannot be had
  bool outOfMemory = false;  // no memory for a copy of the text, read or written
  bool faulty = false;       // a look at it raises an error that nothing handles: a program fault
  // A restore's step that the system refuses; for kSet, the refusedSet-th call counted from 0.
  std::optional<ClipboardStep> refuses;
  int refusedSet = 0;
  int sets = 0;  // the calls that set a format's data, refused ones too
  // Memory blocks prepared for the clipboard and neither handed to it nor freed, by handle.
  std::map<uintptr_t, std::vector<uint8_t>> blocks;
  uintptr_t nextBlock = 1;
  bool open = false;  // by this program
  uint32_t sequence = 1;
  int opens = 0;  // successful and failed attempts to open it, reads and writes alike
  int looks = 0;  // questions about its content: has text, get text
  std::size_t imageBytesCopied = 0;  // of images' blocks, read out by GetImage
};

struct TrayCall {
  uint32_t message;
  NotifyIconDataW record;
};

struct BalloonCall {
  uint32_t message;
  NotifyIconInfoW record;
};

struct PopupRecord {
  Text menuCaption;  // a line's own menu: the caption of that line
  std::vector<MenuLine> lines;
  std::optional<ScreenPoint> at;  // nullopt: at the mouse pointer
  bool ownMenu = false;           // a line's own menu, shown beside the line
};

// What the user does in an open menu besides choosing a line or dismissing it: asks for a line's
// own menu (a right click, the Apps key or Shift+F10) and chooses in it, or presses Delete on a
// line. Each gesture is used by the next menu shown, which then shows again as the real one does.
struct MenuGesture {
  enum Kind { kOwnMenu, kDeleteKey };
  Kind kind;
  std::size_t line;                      // in the visible lines of the menu
  std::optional<std::size_t> ownChoice;  // kOwnMenu: the own menu's line chosen; nullopt: Escape
};

struct PasteRecord {
  WindowHandle window;
  std::optional<Text> clipboard;  // what Ctrl+V found there
};

struct MsgBoxRecord {
  Text prompt;
  int32_t style;
  Text title;  // as shown: the application title when none was given
};

struct SentMessage {
  WindowHandle hWnd;
  uint32_t message;
  uint32_t wParam;
  int32_t lParam;
  bool operator==(const SentMessage& o) const {
    return hWnd == o.hWnd && message == o.message && wParam == o.wParam && lParam == o.lParam;
  }
};

struct State {
  ClipboardState clipboard;
  std::vector<TrayCall> trayCalls;
  std::vector<BalloonCall> balloonCalls;
  bool shellTakesRecords = true;  // false: the shell answers "no", as before it takes icons
  std::vector<PopupRecord> popups;
  // Runs inside each pop-up, while the menu is open; returns the index of the chosen line in
  // the visible lines, or nullopt to dismiss the menu. Unset: every menu is dismissed.
  std::function<std::optional<std::size_t>(const std::vector<MenuLine>&)> onPopup;
  std::vector<MenuGesture> menuGestures;  // used up from the front
  int beeps = 0;
  std::vector<MsgBoxRecord> msgBoxes;
  // Scripted answers, used up in order; a box with no answer left fails the test. The function
  // runs while the box is open (events that arrive meanwhile).
  std::vector<MsgBoxResult> msgBoxAnswers;
  std::function<void()> whileMsgBoxOpen;
  // The reports of errors that nothing handled; whileMsgBoxOpen runs under their box too.
  std::vector<std::pair<int, std::string>> unhandledErrors;
  bool eventsStopped = false;  // the timer no longer fires, and no event runs a handler
  float twipsPerPixelX = 15;
  bool otherInstanceRunning = false;
  HostWindow::Impl* hostWindow = nullptr;
  // The clipboard listener: refused by the system when asked to; a planted fault that loses
  // every retry; how many notices reached the program; the timer steps that have begun.
  bool clipboardListenerRefused = false;
  bool dropRetries = false;
  int clipboardUpdatesDelivered = 0;
  uint64_t timerSteps = 0;
  uint32_t nextHandle = 0x100;
  std::vector<std::string> events;  // a log of what happened in order, where order matters
  Registry registry;  // the settings store's values too
  FileSystem files;  // with the program's own file in it
  DataFiles dataFiles;  // the program's kept history, under the local application data
  DataProtection dataProtection;
  // Forms: runs inside each modal Show, while the form is open, and must close it. The window
  // calls the program makes, and the version resource it reads.
  std::function<void(Form&)> whileModal;
  std::vector<SentMessage> sentMessages;
  int releaseCaptures = 0;
  int32_t versionMajor = 1, versionMinor = 0, versionRevision = 7;
  int screenWidthPx = 1280, screenHeightPx = 800;
  // Keys: combinations other programs hold, the program's own, the window in front and what
  // pastes reached it; a window that is gone or runs with higher rights takes no paste.
  std::vector<Hotkey> hotkeysHeldElsewhere;
  std::optional<Hotkey> registeredHotkey;
  keyboard::TypingTarget front{WindowHandle{0x500}, ScreenPoint{300, 200}};
  bool frontGone = false, frontElevated = false;
  std::vector<PasteRecord> pastes;
  bool typingHeld = false;  // between keyboard::HoldTyping and ReleaseTyping
  std::vector<WindowHandle> focusGivenBack;
  // Set by keyboard::CloseMenu inside a pop-up: the menu closes as dismissed, whatever the user
  // chose in it.
  bool menuClosedByProgram = false;
};

State& state();

// The registry key of a settings section, where the store keeps its REG_SZ values. A failure
// injected for that path (Registry::openFails) makes the section unreadable and unwritable.
std::string SettingsKeyPath(TextView application, TextView section);
// A clean world: empty clipboard, no calls recorded, no host window.
void Reset();

// Another program's clipboard actions.
void CopyText(TextView text);             // empties the clipboard and puts a text on it
void CopyNonText();                       // "PNG" data that is no picture, and no text
// An image as another program copies it, as CF_DIB, "PNG" or both, with a text beside it or not.
void CopyImage(std::optional<std::vector<uint8_t>> dib, std::optional<std::vector<uint8_t>> png,
               std::optional<Text> text = std::nullopt);
void MarkClipboard(const std::string& format, std::optional<uint32_t> dword = std::nullopt);
void ChangeClipboard();                   // bumps the sequence number as a change does

// Drive the host window as the system would; each goes through app::DispatchEvent.
// One step of the timer's 10 ms each: the clipboard notices queued since the last step arrive,
// then the poll ticks (unless the listener replaced it), then a retry armed before the step.
void TickTimer(int ticks = 1);
// Every change of the clipboard's content queues a notice while the listener is on.
void NoteClipboardChange();
bool ClipboardListening();
bool RetryArmed();
void TrayCallback(uint32_t mouseMessage);  // the shell's callback to the picture box
void CloseRequest(int16_t unloadMode);     // a WM_CLOSE or end of session
void ShellRestarted();
// The user switched between light and dark colours: the host window has a new icon.
void TaskbarColoursChanged();
void QueryEndSession();                    // Windows asks whether the session may end
// The user presses a combination: it reaches the host window when it is the registered one.
void PressHotkey(const Hotkey& hotkey);
bool HostWindowExists();

// ---- forms: what the user does to a loaded form, and what its window shows
Form* OpenForm(std::string_view name);  // a loaded form by name; nullptr when none
void Click(Form& form, std::string_view control);  // a check box toggles first
// Replaces the text box's text as typing would, cut to the box's limit; in a hot-key box, the
// text of the combination pressed.
void Type(Form& form, std::string_view control, TextView text);
// The focus moves to a control as the Tab key would take it there.
void Focus(Form& form, std::string_view control);
// Presses the focused button; with the focus elsewhere, the default button.
void PressEnter(Form& form);
void PressEscape(Form& form);
void CloseButton(Form& form);
// The pointer moves over a control ("" for the form's background) with these buttons held.
void MouseMove(Form& form, std::string_view control, int16_t button);

struct FakeWindow {
  WindowHandle handle;
  int timesShown = 0;    // made visible after loading
  int timesFronted = 0;  // shown again while visible
  std::string focus;     // the control that has the keyboard focus
  double left = 0, top = 0, width = 0, height = 0;  // outer, in twips
};
const FakeWindow& WindowOf(const Form& form);
// Forgets every loaded form without raising an event; Reset does it first.
void DiscardForms();

}  // namespace quorvel::fake
