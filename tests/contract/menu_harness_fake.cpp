#include "contract/menu_harness.h"
#include "platform/fake/fake.h"

namespace quorvel::harness {

void UserChoosesInNextPopup(const Menu&, std::optional<std::size_t> line) {
  fake::state().onPopup = [line](const std::vector<MenuLine>&) { return line; };
}

void UserUsesOwnMenuInNextPopup(const Menu&, std::size_t line, OwnMenuBy,
                                std::optional<std::size_t> ownLine) {
  fake::state().menuGestures = {{fake::MenuGesture::kOwnMenu, line, ownLine}};
  fake::state().onPopup = nullptr;
}

void UserPressesDeleteInNextPopup(const Menu&, std::size_t line) {
  fake::state().menuGestures = {{fake::MenuGesture::kDeleteKey, line, std::nullopt}};
  fake::state().onPopup = nullptr;
}

void UserPressesEnterInNextPopup() {
  fake::state().menuGestures.clear();
  fake::state().onPopup = [](const std::vector<MenuLine>& lines) -> std::optional<std::size_t> {
    for (std::size_t i = 0; i < lines.size(); ++i) {
      if (lines[i].highlighted) return i;
    }
    return std::nullopt;
  };
}

}  // namespace quorvel::harness
