#pragma once
// Window and icon handles as they cross between the program and the toolkit: 32 bits wide, as on
// 32-bit Windows, and each kind a type of its own, so that one cannot be passed as another.

#include <cstdint>
#include <ostream>

namespace quorvel {

template <class Kind>
struct Handle {
  uint32_t value = 0;  // 0 is none

  explicit operator bool() const { return value != 0; }
  friend bool operator==(Handle a, Handle b) { return a.value == b.value; }
  friend bool operator!=(Handle a, Handle b) { return a.value != b.value; }
  friend std::ostream& operator<<(std::ostream& os, Handle h) { return os << h.value; }
};

using WindowHandle = Handle<struct WindowKind>;
using IconHandle = Handle<struct IconKind>;

}  // namespace quorvel
