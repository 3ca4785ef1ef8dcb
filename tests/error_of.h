#pragma once
// The number of the run-time error an operation raises, 0 when it raises none.

#include <functional>

#include "platform/errors.h"

namespace quorvel {

inline int ErrorOf(const std::function<void()>& op) {
  try {
    op();
  } catch (const RuntimeError& e) {
    return e.number();
  }
  return 0;
}

}  // namespace quorvel
