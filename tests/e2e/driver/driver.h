#pragma once
// The end-to-end driver: the real quorvel.exe under Wine, used from outside the way a person and
// other programs use it. Every wait is bounded; whatever does not happen throws DriverError with a
// sentence that says what was expected.

#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "win32/here.h"

namespace quorvel::e2e {

using Text = std::u16string;

class DriverError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// ---- texts and places
std::string Utf8(const Text& text);
std::string Utf8(const std::wstring& text);
Text FromUtf8(const std::string& bytes);
std::wstring Wide(const Text& text);
using quorvel::Here;  // the folder of this program and of quorvel.exe, with its backslash
std::string UnixPath(const std::wstring& windowsPath);  // for messages to a Linux shell

// ---- figures measured on the way, never asserted: printed in the test's output and kept in
// e2e-figures.txt beside the exe, where scripts/test finds this run's figures
std::wstring FiguresPath();
void Figure(const char* format, ...) __attribute__((format(gnu_printf, 1, 2)));

// ---- another program's clipboard (this process is that program)
struct ClipboardMarker {
  std::wstring format;          // a registered format's name
  std::optional<DWORD> value;   // its data: a DWORD, or none for a marker by presence
};
void OtherProgramCopies(const Text& text, const std::vector<ClipboardMarker>& markers = {});
void OtherProgramCopiesNoText();
void OtherProgramEmptiesClipboard();
std::optional<Text> OtherProgramReads();  // nullopt when the clipboard holds no text
int ClipboardFormatCount();

// ---- an X program's clipboard: xclip, run on the Linux side through Wine. Wine keeps its
// clipboard and X's in step, as it does for a person who copies in a Linux program.
// Returns once Wine's clipboard holds the text. The xclip that serves it ends when another
// program takes the clipboard, and after 30 s at the latest.
void XProgramCopies(const Text& text);
std::optional<Text> XProgramReads();  // nullopt when X's clipboard holds no text

// ---- images on the clipboard
using Bytes = std::vector<uint8_t>;
// A bottom-up 32-bit BI_RGB DIB of width × height with a gradient that `seed` varies.
Bytes TestDib(uint32_t width, uint32_t height, uint32_t seed = 0);
// A PNG of these pixels (0xRRGGBBAA, top row first), deflate's stored blocks, no compression.
Bytes TestPng(uint32_t width, uint32_t height, const std::vector<uint32_t>& rgba);
// Empties the clipboard and puts the bytes given as CF_DIB and "PNG"; nothing checks them.
void OtherProgramCopiesImage(const std::optional<Bytes>& dib, const std::optional<Bytes>& png);
std::optional<Bytes> OtherProgramReadsDib();  // nullopt when no CF_DIB is on offer
std::optional<Bytes> OtherProgramReadsPng();
// An X program copies a PNG; returns once Wine's clipboard offers "PNG".
void XProgramCopiesPng(const Bytes& png);
// Runs a shell command on the Linux side and waits for it; its exit code.
int RunOnLinux(const std::string& shellCommand);

// ---- processes
class Process {
 public:
  Process() = default;
  Process(const std::wstring& exe, const std::wstring& args);
  ~Process();  // a process still running is ended: nothing a test starts outlives it
  Process(Process&& other) noexcept;
  Process& operator=(Process&& other) noexcept;
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;

  bool WaitForExit(DWORD ms) const;
  bool Running() const;
  DWORD ExitCode() const;
  void Terminate();
  DWORD Id() const { return id_; }
  DWORD MainThreadId() const { return threadId_; }
  HANDLE Handle() const { return handle_; }

 private:
  HANDLE handle_ = nullptr;
  DWORD id_ = 0;
  DWORD threadId_ = 0;
};

// Many copies or reads in a row, as fast as another program can make them. A refused open is
// tried again at once; `refusedBy` says whose open was in the way (the process of the clipboard's
// open window; 0 when it was opened without one, or closed again before the question).
// A steady clock in seconds, the same in every process of the machine.
double Seconds();

struct ClipboardRun {
  int done = 0;
  int refusedOpens = 0;
  std::map<DWORD, int> refusedBy;
  double seconds = 0;
};
ClipboardRun OtherProgramCopiesEach(const std::vector<Text>& texts);
// Opens, reads the text and closes `cycles` times, with no retry: a refused open is counted and
// the next cycle goes on.
ClipboardRun OtherProgramReadsRepeatedly(int cycles);

// Another program (qvdriver.exe) holding the clipboard open until Release or destruction. Given a
// text, it first empties the clipboard and puts that text on it, and holds it open after.
class ClipboardHolder {
 public:
  explicit ClipboardHolder(const std::optional<Text>& copiedWhileHeld = std::nullopt);
  ~ClipboardHolder();
  void Release();

 private:
  Process process_;
  HANDLE release_ = nullptr;
};

// ---- the registry, through Wine's own reg tool
struct RegOutcome {
  DWORD exitCode;
  std::string output;
};
RegOutcome RegTool(const std::wstring& args);
// A first run's state: no settings key and no Run value. Unless `firstStart`, the settings key
// holds the mark of the first start's notice alone, so that a test's Quorvel shows no balloon.
void ResetStoredState(bool firstStart = false);
// The names of the settings stored, in the order reg lists them.
std::vector<std::wstring> StoredSettingNames();
constexpr wchar_t kWelcomeShown[] = L"Welcome Shown";
void StoreSetting(const std::wstring& name, const std::wstring& value);
// The REG_SZ data of a value, nullopt when it does not exist.
std::optional<std::string> StoredText(const std::wstring& key, const std::wstring& name);
bool KeyExists(const std::wstring& key);
// A setting of any type with any bytes, as a broken or hostile program could leave it; reg
// cannot write a text without its NUL nor one of a hundred thousand characters.
void StoreRawSetting(const std::wstring& name, DWORD type, const std::string& bytes);
// The Run key gone for as long as the object lives, then put back with the values it had.
class RunKeyRemoved {
 public:
  RunKeyRemoved();
  ~RunKeyRemoved();
  RunKeyRemoved(const RunKeyRemoved&) = delete;
  RunKeyRemoved& operator=(const RunKeyRemoved&) = delete;

 private:
  struct Value {
    std::wstring name;
    DWORD type;
    std::string data;
  };
  bool existed_ = false;
  std::vector<Value> values_;
};
extern const wchar_t kSettingsKey[];
extern const wchar_t kRunKey[];

// ---- a person at the screen
void ParkPointer(POINT at);
void PressKeys(const std::vector<WORD>& virtualKeys);
void ClickAt(POINT at);
void RightClickAt(POINT at);

// Keys held down and let go one at a time, a combination pressed, characters typed; each
// reaches the window in front, which BringToFront makes the one given.
void KeyDown(WORD vk);
void KeyUp(WORD vk);
void PressCombination(const std::vector<WORD>& modifiers, WORD key);
void TypeText(const Text& text);
void BringToFront(HWND window);

// Wine's Notepad, for as long as the object lives: a window to type and paste into.
class Notepad {
 public:
  Notepad();
  HWND Window() const { return window_; }
  Text Content() const;
  bool WaitForContent(const Text& expected, DWORD ms) const;
  // Just below the text caret, on the screen; nullopt when the system does not tell.
  std::optional<POINT> CaretBelow() const;

 private:
  Process process_;
  HWND window_ = nullptr;
  HWND edit_ = nullptr;
};

// A hotkey that this process holds, for as long as the object lives.
class HotkeyHeld {
 public:
  HotkeyHeld(UINT modifiers, UINT key);
  ~HotkeyHeld();
  HotkeyHeld(const HotkeyHeld&) = delete;
  HotkeyHeld& operator=(const HotkeyHeld&) = delete;

 private:
  static constexpr int kId = 0x51;
};

// ---- windows another process shows
struct ChildControl {
  HWND hwnd;
  std::wstring className;
  std::wstring text;
  RECT rect;  // on the screen
};
// The visible top-level windows of `processId` with this class and caption (nullptr: any).
std::vector<HWND> TopWindows(const wchar_t* className, const wchar_t* caption, DWORD processId);
// The first of them, waiting up to `ms` for one; nullptr when none came.
HWND WaitForTopWindow(const wchar_t* className, const wchar_t* caption, DWORD processId, DWORD ms);
std::vector<ChildControl> ChildControls(HWND window);
// The first control of this class ("Button", "Edit", "Static") with this text, if any.
std::optional<ChildControl> FindControl(HWND window, const std::wstring& className,
                                        const std::wstring& text);
POINT CentreOf(const RECT& rect);
// Whether a check box of another process is checked.
bool IsChecked(HWND checkBox);
// Whether a window has closed, waiting up to `ms` for it to.
bool WaitUntilClosed(HWND window, DWORD ms);

// Whether `processId` has a top-level window of this class, shown or not.
bool HasWindowOfClass(DWORD processId, const wchar_t* className);
// That top-level window, shown or not; nullptr when there is none.
HWND WindowOfClass(DWORD processId, const wchar_t* className);

// An icon of the driver's own in the notification area, for as long as the object lives. Without
// a window manager, Wine's stand-alone tray window takes about 2 s to hide when its last icon
// goes, and the program removing that icon waits for it.
class OwnTrayIcon {
 public:
  OwnTrayIcon();
  ~OwnTrayIcon();
  OwnTrayIcon(const OwnTrayIcon&) = delete;
  OwnTrayIcon& operator=(const OwnTrayIcon&) = delete;

 private:
  HWND window_ = nullptr;
};

// A window of the shell's tray class, on a thread of its own, for as long as the object lives.
// The shell's notification call hands every icon record to the first such window it finds, which
// is this one once it exists: the test sees each record the program sends, and the shell's own
// tray sees none of them meanwhile.
struct TrayRecord {
  DWORD message;  // NIM_ADD 0, NIM_MODIFY 1, NIM_DELETE 2
  HWND window;
  UINT id;
  UINT flags;
  std::wstring tip;
  double seconds;  // when it arrived, on the clock of Seconds()
  // A balloon's, when flags hold NIF_INFO.
  std::wstring infoTitle, info;
  DWORD infoFlags;
  // The icon's bitmap, when flags hold NIF_ICON; its mean brightness, 0 to 255, over its pixels
  // weighted by their alpha (when it has 32 bits a pixel).
  UINT iconWidth, iconHeight, iconBitsPerPixel;
  double iconBrightness;
};
// What the window answers: the shell's "yes" to every record; "no" to every record, as before the
// shell takes icons at logon; or "no" to an add alone, as a shell that has the icon already.
enum class TrayAnswer { kTakeEvery, kRefuseEvery, kHasTheIconAlready };
class TraySpy {
 public:
  explicit TraySpy(TrayAnswer answer = TrayAnswer::kTakeEvery);
  ~TraySpy();
  TraySpy(const TraySpy&) = delete;
  TraySpy& operator=(const TraySpy&) = delete;

  std::vector<TrayRecord> Records() const;
  // The first record from now on, or among those already seen, that `matches`; nullopt when
  // none came within `ms`.
  template <typename Match>
  std::optional<TrayRecord> WaitFor(Match matches, DWORD ms) const {
    DWORD start = GetTickCount();
    do {
      for (const TrayRecord& record : Records()) {
        if (matches(record)) return record;
      }
      Sleep(5);
    } while (GetTickCount() - start < ms);
    return std::nullopt;
  }

 private:
  static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
  mutable std::mutex mutex_;
  std::vector<TrayRecord> records_;
  TrayAnswer answer_;
  HWND window_ = nullptr;
  std::thread thread_;
};

// ---- pictures
// build/win32/e2e-artifacts/NAME.png, its folder made if need be.
std::wstring ArtifactPath(const std::wstring& name);
// A PNG of the screen, or of `region` of it.
void SaveScreenshot(const std::wstring& path, const std::optional<RECT>& region = {});
// The open pop-up menus' windows on the screen: with a line's own menu open, both.
std::optional<RECT> OpenMenuRect();

// ---- Quorvel
struct MenuLine {
  Text text;  // as the menu holds it: "&&" for one shown "&"
  bool checked = false;
  bool disabled = false;
  bool separator = false;
  LONG pictureWidth = 0, pictureHeight = 0;  // the bitmap beside the caption, if any
  RECT rect = {};  // where it stands on the screen
};

struct Menu {
  std::vector<MenuLine> lines;
  // The line highlighted once the menu waited for input, before any key of the test.
  std::optional<std::size_t> highlighted;
  // One line per item, for assertions that read like the menu: "[x] text" checked, "[ ] text",
  // "(x) text" and "( ) text" for a disabled item, "----" for a separator line.
  std::vector<std::string> Shown() const;
};

class Quorvel {
 public:
  // Starts build/win32/quorvel.exe, or another copy of it, and waits until it polls the
  // clipboard.
  Quorvel();
  explicit Quorvel(const std::wstring& exe);
  ~Quorvel();
  Quorvel(const Quorvel&) = delete;
  Quorvel& operator=(const Quorvel&) = delete;

  // Lets the poll timer run `n` full ticks: a copy made before the call has been seen. With
  // the clipboard listener on, in place of the ticks: what the program had queued has run, and
  // so have the retries that it armed.
  void Ticks(int n = 2);
  // Whether the program replaced its poll by the clipboard listener: read from the stored
  // "Save Power" at start; a test that changes it in Options says so.
  void ExpectListener(bool on) { listener_ = on; }
  bool ListenerExpected() const { return listener_; }
  // WM_CLIPBOARDUPDATE messages the program has taken, as the spy counts them.
  long ClipboardUpdates() const;

  // The tray icon's callbacks as the shell sends them, with the pointer parked first since the
  // menu opens at the pointer. Both wait until the menu is drawn and return what it holds.
  Menu LeftClickIcon();
  Menu RightClickIcon();
  // A tray callback with no wait for a menu.
  void SendTrayMessage(UINT mouseMessage);
  // Runs `action` (keys that the program's hotkey opens a menu with) and waits until the menu is
  // drawn; returns what it holds.
  Menu MenuAfter(const std::function<void()>& action, const char* what);
  long MenusOpened() const;
  // Keys for the open menu: Down to line `index` and Enter; then waits until the command ran.
  void Choose(const Menu& menu, std::size_t index);
  void ChooseByAccessKey(char letter);
  void Dismiss();  // Esc
  bool MenuOpen() const;

  // A visible window of the program's own, such as a message box; nullptr while it shows none.
  // Meant for moments with no menu open.
  HWND ShownWindow() const;
  // "caption: text of its controls", to say in a failure what the program shows.
  std::string DescribeShownWindow() const;

  // Whether the shell still has an icon for the program's callback window.
  bool IconShown() const;
  void PostClose();  // WM_CLOSE to the host window, as another process asks a program to end
  bool WaitForExit(DWORD ms) { return process_.WaitForExit(ms); }
  bool Running() const { return process_.Running(); }
  DWORD ExitCode() const { return process_.ExitCode(); }
  DWORD Id() const { return process_.Id(); }
  // The window the program's tray records name, and the tray callbacks reach.
  HWND PicHook() const { return picHook_; }
  // The poll timer's ticks so far, as the spy counts them.
  long TickCount() const;

 private:
  Menu OpenMenu(UINT mouseMessage, const char* which);
  void WaitForMenuClosed(long closedBefore);
  void AfterCommand();
  void Settle();

  Process process_;
  bool listener_ = false;
  HWND host_ = nullptr;
  HWND picHook_ = nullptr;
  HHOOK sentHook_ = nullptr;
  HHOOK queueHook_ = nullptr;
};

// ---- the files Quorvel keeps (%LOCALAPPDATA%\Quorvel)

std::wstring KeptFolder();
bool KeptFolderExists();
struct KeptFile {
  std::wstring name;
  uint64_t size = 0;
  uint64_t written = 0;  // the last write's time, in the file system's 100 ns units
};
std::vector<KeptFile> KeptFiles();  // the plain files in the folder, in no particular order
Bytes ReadKeptFile(const std::wstring& name);
void WriteKeptFile(const std::wstring& name, const Bytes& bytes);  // the folder made if need be
void RemoveKeptFolder();  // with every file in it

// Ends the Quorvel with SIGKILL on the Linux side, as a power cut would: no handler of its runs.
void KillWithSigkill(Quorvel& quorvel);

}  // namespace quorvel::e2e
