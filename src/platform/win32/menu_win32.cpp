#include <windows.h>

#include <cstring>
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

}  // namespace

void PopupMenu(const Menu& menu, const std::optional<ScreenPoint>& place) {
  std::vector<MenuLine> lines = menu.VisibleLines();
  // Declared before the menu, so they outlive it: the menu only borrows its items' bitmaps.
  std::vector<win32::OwnedGdiObject> bitmaps;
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
  HWND owner = win32::HostWindowHandle();
  POINT at = {};
  if (place) {
    at = POINT{place->x, place->y};
  } else {
    GetCursorPos(&at);
  }
  // A pop-up menu closes when the user clicks elsewhere only if its owner is the foreground
  // window; the WM_NULL posted after it lets that switch finish before the next menu, the
  // documented way for notification-area menus.
  SetForegroundWindow(owner);
  UINT chosen = static_cast<UINT>(TrackPopupMenuEx(
      popup.get(), TPM_RETURNCMD | TPM_LEFTALIGN | TPM_TOPALIGN | TPM_LEFTBUTTON, at.x, at.y,
      owner, nullptr));
  PostMessageW(owner, WM_NULL, 0, 0);
  if (chosen >= 1 && chosen <= lines.size()) lines[chosen - 1].click();
}

}  // namespace quorvel
