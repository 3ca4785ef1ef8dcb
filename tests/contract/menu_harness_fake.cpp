#include "contract/menu_harness.h"
#include "platform/fake/fake.h"

namespace quorvel::harness {

void UserChoosesInNextPopup(const Menu&, std::optional<std::size_t> line) {
  fake::state().onPopup = [line](const std::vector<MenuLine>&) { return line; };
}

}  // namespace quorvel::harness
