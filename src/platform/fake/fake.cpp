#include "platform/fake/fake.h"

namespace quorvel::fake {

State& state() {
  static State s;
  return s;
}

void Reset() {
  DiscardForms();
  state() = State{};
}

}  // namespace quorvel::fake
