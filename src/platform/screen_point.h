#pragma once

#include <cstdint>

namespace quorvel {

// A place on the screen, in pixels.
struct ScreenPoint {
  int32_t x = 0;
  int32_t y = 0;
  bool operator==(const ScreenPoint& o) const { return x == o.x && y == o.y; }
};

}  // namespace quorvel
