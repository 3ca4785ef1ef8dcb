#include "platform/fake/fake.h"
#include "platform/menu.h"

namespace quorvel {

void PopupMenu(const Menu& menu, const std::optional<ScreenPoint>& at) {
  std::vector<MenuLine> lines = menu.VisibleLines();
  fake::state().popups.push_back(fake::PopupRecord{menu.Caption(), lines, at});
  std::optional<std::size_t> chosen;
  if (fake::state().onPopup) chosen = fake::state().onPopup(lines);
  if (chosen && *chosen < lines.size() && lines[*chosen].enabled && !lines[*chosen].IsSeparator()) {
    lines[*chosen].click();
  }
}

}  // namespace quorvel
