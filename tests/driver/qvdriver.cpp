// Another program, as far as Quorvel is concerned: it copies, reads and holds the clipboard the
// way other Windows programs do. Tests run it as a separate process.
//
//   qvdriver copy FILE [--format=NAME[=DWORD]]...   put FILE's UTF-8 text on the clipboard, with
//                                                   extra named formats (data: the DWORD, or 1)
//   qvdriver copy-no-text                           put data that is no text on the clipboard
//   qvdriver read FILE                              write the clipboard's text to FILE as UTF-8
//   qvdriver clear                                  empty the clipboard
//   qvdriver hold MS [FILE]                         hold the clipboard open until MS pass or the
//                                                   event QuorvelDriverRelease is set; with FILE,
//                                                   put its UTF-8 text on the clipboard first
//   qvdriver offer MS                               offer text on the clipboard that is never
//                                                   given: its data is promised, and the promise
//                                                   is not kept when asked; until MS pass or the
//                                                   event QuorvelDriverRelease is set
//   qvdriver copy-huge MB                           put a text of MB million characters on the
//                                                   clipboard
//   qvdriver show                                   Quorvel at work, for someone without a display
//                                                   to watch it: start, copy, open the history
//                                                   menu, restore, the hotkey in Notepad and 2
//                                                   pasting, an image with its preview, exit;
//                                                   a picture of each, the settings put back
// Exit codes: 0 done, 2 clipboard busy, 3 no text to read, 1 anything else.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <cwchar>
#include <optional>
#include <string>
#include <vector>

#include "driver/driver.h"

namespace {

bool OpenWithRetry() {
  for (int i = 0; i < 100; ++i) {
    if (OpenClipboard(nullptr)) return true;
    Sleep(10);
  }
  return false;
}

std::string ReadFileBytes(const wchar_t* path) {
  std::string bytes;
  FILE* f = _wfopen(path, L"rb");
  if (f == nullptr) return bytes;
  char buf[65536];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.append(buf, n);
  std::fclose(f);
  return bytes;
}

HGLOBAL GlobalOf(const void* data, std::size_t size) {
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, size == 0 ? 1 : size);
  void* p = GlobalLock(h);
  if (size != 0) std::memcpy(p, data, size);
  GlobalUnlock(h);
  return h;
}

std::vector<wchar_t> TextOfFile(const wchar_t* path) {
  std::string utf8 = ReadFileBytes(path);
  int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::vector<wchar_t> text(static_cast<std::size_t>(n) + 1, L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), text.data(), n);
  return text;
}

int Copy(int argc, wchar_t** argv) {
  std::vector<wchar_t> text = TextOfFile(argv[2]);
  if (!OpenWithRetry()) return 2;
  EmptyClipboard();
  SetClipboardData(CF_UNICODETEXT, GlobalOf(text.data(), text.size() * sizeof(wchar_t)));
  for (int i = 3; i < argc; ++i) {
    std::wstring arg = argv[i];
    if (arg.rfind(L"--format=", 0) != 0) continue;
    std::wstring format = arg.substr(9);
    DWORD value = 1;
    std::size_t eq = format.find(L'=');
    if (eq != std::wstring::npos) {
      value = static_cast<DWORD>(std::wcstoul(format.c_str() + eq + 1, nullptr, 10));
      format.resize(eq);
    }
    SetClipboardData(RegisterClipboardFormatW(format.c_str()), GlobalOf(&value, sizeof value));
  }
  CloseClipboard();
  return 0;
}

int CopyNoText() {
  if (!OpenWithRetry()) return 2;
  EmptyClipboard();
  const char png[] = "\x89PNG";
  SetClipboardData(RegisterClipboardFormatW(L"PNG"), GlobalOf(png, 4));
  CloseClipboard();
  return 0;
}

int Read(const wchar_t* path) {
  if (!OpenWithRetry()) return 2;
  HANDLE data = GetClipboardData(CF_UNICODETEXT);
  if (data == nullptr) {
    CloseClipboard();
    return 3;
  }
  const wchar_t* chars = static_cast<const wchar_t*>(GlobalLock(data));
  std::size_t capacity = GlobalSize(data) / sizeof(wchar_t);
  std::size_t length = 0;
  while (length < capacity && chars[length] != L'\0') ++length;
  int n = WideCharToMultiByte(CP_UTF8, 0, chars, static_cast<int>(length), nullptr, 0, nullptr,
                              nullptr);
  std::string utf8(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, chars, static_cast<int>(length), utf8.data(), n, nullptr,
                      nullptr);
  GlobalUnlock(data);
  CloseClipboard();
  FILE* f = _wfopen(path, L"wb");
  if (f == nullptr) return 1;
  std::fwrite(utf8.data(), 1, utf8.size(), f);
  std::fclose(f);
  return 0;
}

int Clear() {
  if (!OpenWithRetry()) return 2;
  EmptyClipboard();
  CloseClipboard();
  return 0;
}

int Hold(DWORD ms, const wchar_t* textFile) {
  HANDLE release = CreateEventW(nullptr, TRUE, FALSE, L"QuorvelDriverRelease");
  ResetEvent(release);
  if (!OpenWithRetry()) return 2;
  if (textFile != nullptr) {
    // The change is made while the clipboard stays open: others see the new content's formats
    // but cannot read its data until the release.
    std::vector<wchar_t> text = TextOfFile(textFile);
    EmptyClipboard();
    SetClipboardData(CF_UNICODETEXT, GlobalOf(text.data(), text.size() * sizeof(wchar_t)));
  }
  HANDLE held = CreateEventW(nullptr, TRUE, FALSE, L"QuorvelDriverHeld");
  SetEvent(held);
  WaitForSingleObject(release, ms);
  CloseClipboard();
  CloseHandle(held);
  CloseHandle(release);
  return 0;
}

// The event QuorvelDriverHeld tells the test that the clipboard is in the state it asked for.
void SignalReady() {
  HANDLE held = CreateEventW(nullptr, TRUE, FALSE, L"QuorvelDriverHeld");
  SetEvent(held);
  CloseHandle(held);
}

int Offer(DWORD ms) {
  HANDLE release = CreateEventW(nullptr, TRUE, FALSE, L"QuorvelDriverRelease");
  ResetEvent(release);
  // The owner of a promised format is asked for its data with WM_RENDERFORMAT; this one answers
  // without giving any.
  HWND owner = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr,
                               nullptr);
  if (owner == nullptr || !OpenClipboard(owner)) return 1;
  EmptyClipboard();
  SetClipboardData(CF_UNICODETEXT, nullptr);
  CloseClipboard();
  SignalReady();
  DWORD until = GetTickCount() + ms;
  for (;;) {
    DWORD now = GetTickCount();
    if (static_cast<LONG>(until - now) <= 0) break;
    DWORD woke = MsgWaitForMultipleObjects(1, &release, FALSE, until - now, QS_ALLINPUT);
    if (woke == WAIT_OBJECT_0) break;
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
  }
  // Leaves no promise behind for the tests after this one.
  if (OpenWithRetry()) {
    EmptyClipboard();
    CloseClipboard();
  }
  DestroyWindow(owner);
  CloseHandle(release);
  return 0;
}

int CopyHuge(std::size_t millions) {
  const std::size_t length = millions * 1000000;
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, (length + 1) * sizeof(wchar_t));
  if (h == nullptr) return 1;
  auto* chars = static_cast<wchar_t*>(GlobalLock(h));
  std::wmemset(chars, L'h', length);
  chars[length] = L'\0';
  GlobalUnlock(h);
  if (!OpenWithRetry()) return 2;
  EmptyClipboard();
  SetClipboardData(CF_UNICODETEXT, h);
  CloseClipboard();
  return 0;
}

// A menu line as the screen shows it: "&&" is one "&", a single "&" only underlines.
std::string AsShown(const quorvel::e2e::MenuLine& line) {
  if (line.separator) return "--------";
  std::string caption;
  std::string text = quorvel::e2e::Utf8(line.text);
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '&' && ++i == text.size()) break;
    caption += text[i];
  }
  return (line.checked ? "[x] " : "[ ] ") + caption;
}

// The settings key as the show found it, put back when the show ends, whatever happened: the
// show sets a hotkey, numbers and images for itself, and the clone's Wine prefix is also where
// `scripts/run` starts Quorvel for a person.
class SettingsKept {
 public:
  SettingsKept() : file_(quorvel::e2e::Here() + L"show-settings-before.reg") {
    DeleteFileW(file_.c_str());
    existed_ = quorvel::e2e::RegTool(L"export \"HKCU\\Software\\Quorvel\" \"" + file_ + L"\" /y")
                   .exitCode == 0;
  }
  ~SettingsKept() {
    quorvel::e2e::RegTool(L"delete \"HKCU\\Software\\Quorvel\" /f");
    if (existed_) quorvel::e2e::RegTool(L"import \"" + file_ + L"\"");
    DeleteFileW(file_.c_str());
  }
  SettingsKept(const SettingsKept&) = delete;
  SettingsKept& operator=(const SettingsKept&) = delete;

 private:
  std::wstring file_;
  bool existed_ = false;
};

std::wstring Picture(const wchar_t* name, const std::optional<RECT>& region) {
  std::wstring path = quorvel::e2e::Here() + L"show-" + name + L".png";
  Sleep(150);  // drawn, but not yet on the X server
  quorvel::e2e::SaveScreenshot(path, region);
  std::printf("show:     picture: %s\n", quorvel::e2e::UnixPath(path).c_str());
  return path;
}

std::optional<RECT> AroundMenu() {
  std::optional<RECT> around = quorvel::e2e::OpenMenuRect();
  if (around) InflateRect(&*around, 30, 30);
  return around;
}

void PrintMenu(const quorvel::e2e::Menu& menu) {
  for (const quorvel::e2e::MenuLine& line : menu.lines) {
    std::printf("        %s%s\n", AsShown(line).c_str(),
                line.pictureWidth > 0 ? "   (with its preview)" : "");
  }
}

// The end-to-end suite's driver, as a show for a person rather than a test.
int Show() {
  namespace e2e = quorvel::e2e;
  try {
    const double started = e2e::Seconds();
    e2e::OwnTrayIcon ownIcon;  // keeps the exit from waiting for the tray window to hide
    SettingsKept kept;
    e2e::RegTool(L"delete \"HKCU\\Software\\Quorvel\" /f");
    e2e::StoreSetting(L"Welcome Shown", L"Yes");
    e2e::StoreSetting(L"Hotkey", L"Ctrl+Alt+V");
    e2e::StoreSetting(L"Number Items", L"Yes");
    e2e::StoreSetting(L"Remember Images", L"Yes");
    std::printf("show: starting quorvel.exe with the hotkey Ctrl+Alt+V, numbers and images on\n");
    e2e::Quorvel quorvel;
    for (const char16_t* text : {u"Hello from another program", u"Fish & Chips",
                                 u"  a text with spaces around it  "}) {
      e2e::OtherProgramCopies(text);
      quorvel.Ticks();
      std::printf("show: another program copied \"%s\"\n", e2e::Utf8(e2e::Text(text)).c_str());
    }

    e2e::Menu menu = quorvel.LeftClickIcon();
    std::printf("show: left click on the tray icon; the history menu holds:\n");
    PrintMenu(menu);
    Picture(L"history-menu", AroundMenu());
    quorvel.Choose(menu, 0);
    std::optional<e2e::Text> clipboard = e2e::OtherProgramReads();
    std::printf("show: chose the first entry; the clipboard now holds \"%s\"\n",
                clipboard ? e2e::Utf8(*clipboard).c_str() : "(no text)");

    e2e::Notepad notepad;
    e2e::BringToFront(notepad.Window());
    e2e::TypeText(u"Pasted by number: ");
    notepad.WaitForContent(u"Pasted by number: ", 3000);
    menu = quorvel.MenuAfter([] { e2e::PressCombination({VK_CONTROL, VK_MENU}, 'V'); },
                             "Ctrl+Alt+V in Notepad");
    std::printf("show: Ctrl+Alt+V in Wine's Notepad opens the history at its caret:\n");
    PrintMenu(menu);
    Picture(L"hotkey-menu", AroundMenu());
    quorvel.ChooseByAccessKey('2');
    notepad.WaitForContent(u"Pasted by number:   a text with spaces around it  ", 3000);
    std::printf("show: pressed 2; Notepad now holds \"%s\"\n", e2e::Utf8(notepad.Content()).c_str());
    RECT window = {};
    GetWindowRect(notepad.Window(), &window);
    Picture(L"notepad", window);

    e2e::OtherProgramCopiesImage(e2e::TestDib(160, 90, 7), std::nullopt);
    quorvel.Ticks();
    std::printf("show: another program copied a picture of 160 x 90\n");
    menu = quorvel.LeftClickIcon();
    std::printf("show: the history menu shows it with its preview:\n");
    PrintMenu(menu);
    Picture(L"image-menu", AroundMenu());
    quorvel.Dismiss();

    quorvel.RightClickIcon();
    quorvel.ChooseByAccessKey('x');
    if (!quorvel.WaitForExit(5000)) throw e2e::DriverError("Quorvel did not end after Exit");
    std::printf("show: chose Exit; Quorvel ended with exit code %lu after %.1f s\n",
                quorvel.ExitCode(), e2e::Seconds() - started);
    return quorvel.ExitCode() == 0 ? 0 : 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "show: %s\n", e.what());
    return 1;
  }
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 2) return 1;
  std::wstring command = argv[1];
  if (command == L"copy" && argc >= 3) return Copy(argc, argv);
  if (command == L"copy-no-text") return CopyNoText();
  if (command == L"read" && argc >= 3) return Read(argv[2]);
  if (command == L"clear") return Clear();
  if (command == L"show") return Show();
  if (command == L"offer" && argc >= 3) return Offer(static_cast<DWORD>(std::wcstoul(argv[2], nullptr, 10)));
  if (command == L"copy-huge" && argc >= 3) return CopyHuge(std::wcstoul(argv[2], nullptr, 10));
  if (command == L"hold" && argc >= 3) {
    return Hold(static_cast<DWORD>(std::wcstoul(argv[2], nullptr, 10)), argc >= 4 ? argv[3] : nullptr);
  }
  std::fwprintf(stderr, L"qvdriver: unknown command\n");
  return 1;
}
