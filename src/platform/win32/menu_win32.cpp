#include <windows.h>

#include <cstring>
#include <optional>
#include <vector>

#include "platform/menu.h"
#include "platform/win32/handles.h"
#include "platform/win32/host_window_win32.h"

namespace quorvel {
namespace {

// A 32-bit top-down DIB section of the picture's premultiplied pixels: the form in which the
// menu blends an item's bitmap with its own background, translucent parts included.
win32::OwnedGdiObject PictureBitmap(const MenuPicture& picture) {
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = static_cast<LONG>(picture.width);
  info.bmiHeader.biHeight = -static_cast<LONG>(picture.height);
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  win32::OwnedGdiObject bitmap(
      CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  if (bitmap && bits != nullptr) {
    std::memcpy(bits, picture.pixels.data(), picture.pixels.size() * sizeof(uint32_t));
  }
  return bitmap;
}

// The real menu of `lines`: item i + 1 is line i, so a position in the menu is a line's index.
// The bitmaps are the items' pictures, which the menu only borrows.
win32::OwnedMenu BuildMenu(const std::vector<MenuLine>& lines,
                           std::vector<win32::OwnedGdiObject>& bitmaps) {
  win32::OwnedMenu popup(CreatePopupMenu());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const MenuLine& line = lines[i];
    if (line.IsSeparator()) {
      AppendMenuW(popup.get(), MF_SEPARATOR, 0, nullptr);
      continue;
    }
    UINT flags = MF_STRING | (line.checked ? MF_CHECKED : 0) | (line.enabled ? 0 : MF_GRAYED);
    AppendMenuW(popup.get(), flags, i + 1, win32::Wide(line.caption));
    const MenuPicture* picture = line.picture.get();
    if (picture == nullptr ||
        picture->pixels.size() != std::size_t{picture->width} * picture->height) {
      continue;
    }
    // The item's bitmap stands beside its caption, and the menu makes the item tall enough.
    bitmaps.push_back(PictureBitmap(*picture));
    MENUITEMINFOW item = {};
    item.cbSize = sizeof(item);
    item.fMask = MIIM_BITMAP;
    item.hbmpItem = static_cast<HBITMAP>(bitmaps.back().get());
    SetMenuItemInfoW(popup.get(), static_cast<UINT>(i + 1), FALSE, &item);
  }
  return popup;
}

// What the user asked of a line while the menu was open; it runs once the menu has closed, so
// that no command, message box or change of the entries runs inside the menu's own loop.
struct Request {
  enum Kind { kNone, kOwnMenuLine, kDelete, kShowAgain } kind = kNone;
  std::size_t line = 0;
  std::vector<MenuLine> ownMenu;  // kOwnMenuLine: the own menu's lines
  std::size_t ownLine = 0;
  bool byKeyboard = false;  // the menu shows again with the same line highlighted
};

// The open menu, as the message filter sees it; one at a time on the GUI thread.
struct Tracking {
  HMENU menu;
  HWND owner;
  const std::vector<MenuLine>* lines;
  Request request;
  // An own menu asked for and not shown yet: the line, and the pointer after a right click.
  std::optional<std::size_t> ownMenuLine;
  std::optional<POINT> ownMenuPointer;
  bool inOwnMenu = false;
  bool escapeInOwnMenu = false;
};

// Posted to the owner to show an own menu once the key or button that asked for it has left the
// queue: shown at once, the own menu's loop would take that key too (F10 would close it).
constexpr UINT kShowOwnMenu = WM_APP + 0x51;
Tracking* g_tracking = nullptr;

std::optional<std::size_t> HighlightedLine(const Tracking& t) {
  const int count = GetMenuItemCount(t.menu);
  for (int i = 0; i < count; ++i) {
    if (GetMenuState(t.menu, static_cast<UINT>(i), MF_BYPOSITION) & MF_HILITE) {
      return static_cast<std::size_t>(i);
    }
  }
  return std::nullopt;
}

// The line's own menu beside it (at the pointer after a right click), tracked inside the open
// menu's loop. What the user chooses there is kept for after the menu closes.
void ShowOwnMenu(Tracking& t, std::size_t index, std::optional<POINT> pointer) {
  if (index >= t.lines->size()) return;
  const MenuLine& line = (*t.lines)[index];
  if (!line.ownMenu || !line.enabled || line.IsSeparator()) return;
  std::vector<MenuLine> own = line.ownMenu();
  if (own.empty()) return;
  std::vector<win32::OwnedGdiObject> bitmaps;
  win32::OwnedMenu popup = BuildMenu(own, bitmaps);
  POINT at = {};
  TPMPARAMS beside = {};
  beside.cbSize = sizeof(beside);
  if (pointer) {
    at = *pointer;
  } else {
    // Right of the line, not over it, as a submenu opens. A pop-up menu's window is found from
    // the menu itself: given the owner, Wine measures the line from the owner's corner.
    RECT item = {};
    GetMenuItemRect(nullptr, t.menu, static_cast<UINT>(index), &item);
    at = POINT{item.right, item.top};
    beside.rcExclude = item;
  }
  t.inOwnMenu = true;
  t.escapeInOwnMenu = false;
  // TPM_RECURSE: Windows refuses a second menu while one is tracked without it.
  const UINT chosen = static_cast<UINT>(TrackPopupMenuEx(
      popup.get(),
      TPM_RECURSE | TPM_RETURNCMD | TPM_LEFTALIGN | TPM_TOPALIGN | TPM_LEFTBUTTON |
          TPM_RIGHTBUTTON,
      at.x, at.y, t.owner, pointer ? nullptr : &beside));
  t.inOwnMenu = false;
  Request request;
  request.line = index;
  request.byKeyboard = !pointer;
  if (chosen >= 1 && chosen <= own.size()) {
    request.kind = Request::kOwnMenuLine;
    request.ownMenu = std::move(own);
    request.ownLine = chosen - 1;
  } else if (t.escapeInOwnMenu) {
    request.kind = Request::kShowAgain;
  }
  t.request = std::move(request);
  // Wine ends the outer menu's loop together with the nested one; Windows keeps it open. Ending
  // it here gives both the same road: the menu closes, the request runs, the menu shows again.
  EndMenu();
}

// Keys and the right button reach the menu's own loop, not the owner's window procedure; the
// message filter sees them first. Wine's menus send no WM_MENURBUTTONUP, so the right button is
// taken here too, the same on both.
void AskForOwnMenu(Tracking& t, std::size_t line, std::optional<POINT> pointer) {
  if (t.ownMenuLine) return;
  t.ownMenuLine = line;
  t.ownMenuPointer = pointer;
  PostMessageW(t.owner, kShowOwnMenu, 0, 0);
}

bool FilterMenuMessage(Tracking& t, const MSG& msg) {
  const bool keyDown = msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN;
  if (msg.message == kShowOwnMenu && msg.hwnd == t.owner) {
    if (t.ownMenuLine) ShowOwnMenu(t, *t.ownMenuLine, t.ownMenuPointer);
    t.ownMenuLine.reset();
    return true;
  }
  if (msg.message == WM_RBUTTONUP) {
    const int item = MenuItemFromPoint(nullptr, t.menu, msg.pt);
    if (item < 0) return false;
    AskForOwnMenu(t, static_cast<std::size_t>(item), msg.pt);
    return true;
  }
  if (keyDown && (msg.wParam == VK_APPS || (msg.wParam == VK_F10 && GetKeyState(VK_SHIFT) < 0))) {
    if (std::optional<std::size_t> line = HighlightedLine(t)) AskForOwnMenu(t, *line, std::nullopt);
    return true;  // F10 alone would close the menu
  }
  if (keyDown && msg.wParam == VK_DELETE) {
    std::optional<std::size_t> line = HighlightedLine(t);
    if (!line || *line >= t.lines->size() || !(*t.lines)[*line].deleteKey) return true;
    t.request.kind = Request::kDelete;
    t.request.line = *line;
    t.request.byKeyboard = true;
    EndMenu();
    return true;
  }
  return false;
}

LRESULT CALLBACK MenuMessageFilter(int code, WPARAM wp, LPARAM lp) {
  if (code == MSGF_MENU && g_tracking != nullptr) {
    const MSG& msg = *reinterpret_cast<const MSG*>(lp);
    if (g_tracking->inOwnMenu) {
      if (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE) g_tracking->escapeInOwnMenu = true;
    } else if (FilterMenuMessage(*g_tracking, msg)) {
      return TRUE;  // the menu's loop drops the message
    }
  }
  return CallNextHookEx(nullptr, code, wp, lp);
}

class MessageFilterHook {
 public:
  MessageFilterHook()
      : hook_(SetWindowsHookExW(WH_MSGFILTER, MenuMessageFilter, nullptr, GetCurrentThreadId())) {}
  ~MessageFilterHook() {
    if (hook_ != nullptr) UnhookWindowsHookEx(hook_);
  }
  MessageFilterHook(const MessageFilterHook&) = delete;
  MessageFilterHook& operator=(const MessageFilterHook&) = delete;

 private:
  HHOOK hook_;
};

// Highlights line `index` (or the nearest line before it that can be highlighted) of the menu
// about to be tracked: the Down key, once for each such line up to it, queued before the menu
// takes the keyboard, as the user's own keys would move there.
void QueueHighlight(HWND owner, const std::vector<MenuLine>& lines, std::size_t index) {
  if (lines.empty()) return;
  if (index >= lines.size()) index = lines.size() - 1;
  int downs = 0;
  for (std::size_t i = 0; i <= index; ++i) {
    if (!lines[i].IsSeparator()) ++downs;
  }
  if (downs == 0) downs = 1;
  for (int i = 0; i < downs; ++i) PostMessageW(owner, WM_KEYDOWN, VK_DOWN, 0);
}

// A menu taller than the screen opens scrolled to its top, and no flag of TrackPopupMenuEx opens
// it elsewhere. Highlighting a line scrolls it into view, and keys are the one way to highlight
// that Windows and Wine share: Up with nothing highlighted goes to the last line, each further Up
// one line higher, separators passed over. The menu's loop takes key messages from the thread's
// queue whatever their window, and posted ones before the user's input, so these come first.
void HighlightOnOpen(HWND owner, const std::vector<MenuLine>& lines) {
  std::size_t ups = 0;
  for (std::size_t i = lines.size(); i-- > 0;) {
    if (lines[i].IsSeparator()) continue;
    ++ups;
    if (!lines[i].highlighted) continue;
    const LPARAM scan = static_cast<LPARAM>(MapVirtualKeyW(VK_UP, MAPVK_VK_TO_VSC)) << 16;
    for (std::size_t k = 0; k < ups; ++k) PostMessageW(owner, WM_KEYDOWN, VK_UP, scan | 1);
    return;
  }
}

}  // namespace

void PopupMenu(const Menu& menu, const std::optional<ScreenPoint>& place) {
  HWND owner = win32::HostWindowHandle();
  POINT at = {};
  if (place) {
    at = POINT{place->x, place->y};
  } else {
    GetCursorPos(&at);
  }
  std::optional<std::size_t> highlight;
  for (;;) {
    std::vector<MenuLine> lines = menu.VisibleLines();
    // Declared before the menu, so they outlive it: the menu only borrows its items' bitmaps.
    std::vector<win32::OwnedGdiObject> bitmaps;
    win32::OwnedMenu popup = BuildMenu(lines, bitmaps);
    Tracking tracking{popup.get(), owner, &lines, {}};
    // A pop-up menu closes when the user clicks elsewhere only if its owner is the foreground
    // window; the WM_NULL posted after it lets that switch finish before the next menu, the
    // documented way for notification-area menus.
    SetForegroundWindow(owner);
    // Shown again after a command of the keyboard: where the user was; else where the menu's
    // lines say.
    if (highlight) {
      QueueHighlight(owner, lines, *highlight);
    } else {
      HighlightOnOpen(owner, lines);
    }
    UINT chosen = 0;
    {
      MessageFilterHook hook;
      Tracking* outer = g_tracking;
      g_tracking = &tracking;
      chosen = static_cast<UINT>(TrackPopupMenuEx(
          popup.get(), TPM_RETURNCMD | TPM_LEFTALIGN | TPM_TOPALIGN | TPM_LEFTBUTTON, at.x, at.y,
          owner, nullptr));
      g_tracking = outer;
    }
    PostMessageW(owner, WM_NULL, 0, 0);
    const Request& request = tracking.request;
    switch (request.kind) {
      case Request::kNone:
        if (chosen >= 1 && chosen <= lines.size()) lines[chosen - 1].click();
        return;
      case Request::kOwnMenuLine:
        request.ownMenu[request.ownLine].click();
        break;
      case Request::kDelete:
        lines[request.line].deleteKey();
        break;
      case Request::kShowAgain:
        break;
    }
    if (request.byKeyboard) {
      highlight = request.line;
    } else {
      highlight.reset();
    }
  }
}

}  // namespace quorvel
