#pragma once
// Move-only owners of Windows handles: each handle is released exactly once, by its owner.

#include <windows.h>

#include <cstdint>
#include <string>
#include <utility>

#include "platform/handle.h"

namespace quorvel::win32 {

template <class Handle, class Traits>
class Owned {
 public:
  Owned() = default;
  explicit Owned(Handle h) : h_(h) {}
  ~Owned() { reset(); }
  Owned(Owned&& other) noexcept : h_(std::exchange(other.h_, Traits::Null())) {}
  Owned& operator=(Owned&& other) noexcept {
    if (this != &other) {
      reset();
      h_ = std::exchange(other.h_, Traits::Null());
    }
    return *this;
  }
  Owned(const Owned&) = delete;
  Owned& operator=(const Owned&) = delete;

  Handle get() const { return h_; }
  explicit operator bool() const { return h_ != Traits::Null(); }
  Handle release() { return std::exchange(h_, Traits::Null()); }
  void reset(Handle h = Traits::Null()) {
    if (h_ != Traits::Null()) Traits::Close(h_);
    h_ = h;
  }

 private:
  Handle h_ = Traits::Null();
};

struct WindowTraits {
  static HWND Null() { return nullptr; }
  static void Close(HWND h) { DestroyWindow(h); }
};
struct MenuTraits {
  static HMENU Null() { return nullptr; }
  static void Close(HMENU h) { DestroyMenu(h); }
};
struct GlobalTraits {
  static HGLOBAL Null() { return nullptr; }
  static void Close(HGLOBAL h) { GlobalFree(h); }
};
struct KernelTraits {
  static HANDLE Null() { return nullptr; }
  static void Close(HANDLE h) { CloseHandle(h); }
};
struct RegKeyTraits {
  static HKEY Null() { return nullptr; }
  static void Close(HKEY h) { RegCloseKey(h); }
};
struct GdiTraits {
  static HGDIOBJ Null() { return nullptr; }
  static void Close(HGDIOBJ h) { DeleteObject(h); }
};

struct IconTraits {
  static HICON Null() { return nullptr; }
  static void Close(HICON h) { DestroyIcon(h); }
};

using OwnedWindow = Owned<HWND, WindowTraits>;
using OwnedIcon = Owned<HICON, IconTraits>;
using OwnedMenu = Owned<HMENU, MenuTraits>;
using OwnedGlobal = Owned<HGLOBAL, GlobalTraits>;
using OwnedHandle = Owned<HANDLE, KernelTraits>;
using OwnedKey = Owned<HKEY, RegKeyTraits>;
using OwnedGdiObject = Owned<HGDIOBJ, GdiTraits>;

// UTF-16 texts cross to the W calls as they are.
inline const wchar_t* Wide(const std::u16string& s) {
  return reinterpret_cast<const wchar_t*>(s.c_str());
}

HINSTANCE Instance();

// Window handles cross to the program in 32 bits, as the 32-bit system keeps them.
inline HWND ToHwnd(WindowHandle h) { return reinterpret_cast<HWND>(static_cast<uintptr_t>(h.value)); }
inline WindowHandle FromHwnd(HWND h) {
  return WindowHandle{static_cast<uint32_t>(reinterpret_cast<uintptr_t>(h))};
}

}  // namespace quorvel::win32
