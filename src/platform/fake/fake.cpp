/*
 * Holds the single State that all in-memory parts share; Reset also empties the queues kept
 * outside it.
 */
#include "platform/fake/fake.h"

#include "platform/fake/background_fake.h"
#include "platform/fake/png_decode_fake.h"

namespace quorvel::fake {

State& state() {
  static State s;
  return s;
}

void Reset() {
  DiscardForms();
  state() = State{};
  ForgetPngs();
  ForgetBackgroundWork();
}

}  // namespace quorvel::fake
