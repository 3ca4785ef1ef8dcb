#include "platform/fake/fake.h"
#include "platform/menu.h"

namespace quorvel {

namespace {
bool Choosable(const std::vector<MenuLine>& lines, std::size_t i) {
  return i < lines.size() && lines[i].enabled && !lines[i].IsSeparator();
}

// Whether the gesture found something to do: only then does the menu close and show again.
bool RunGesture(const fake::MenuGesture& gesture, const std::vector<MenuLine>& lines,
                const std::optional<ScreenPoint>& at) {
  if (!Choosable(lines, gesture.line)) return false;
  const MenuLine& line = lines[gesture.line];
  if (gesture.kind == fake::MenuGesture::kDeleteKey) {
    if (!line.deleteKey) return false;
    line.deleteKey();
    return true;
  }
  if (!line.ownMenu) return false;
  std::vector<MenuLine> own = line.ownMenu();
  if (own.empty()) return false;
  fake::state().popups.push_back(fake::PopupRecord{line.caption, own, at, true});
  if (gesture.ownChoice && Choosable(own, *gesture.ownChoice)) own[*gesture.ownChoice].click();
  return true;
}
}  // namespace

void PopupMenu(const Menu& menu, const std::optional<ScreenPoint>& at) {
  for (;;) {
    std::vector<MenuLine> lines = menu.VisibleLines();
    fake::state().popups.push_back(fake::PopupRecord{menu.Caption(), lines, at});
    std::vector<fake::MenuGesture>& gestures = fake::state().menuGestures;
    bool showAgain = false;
    while (!gestures.empty() && !showAgain) {
      // The real menu closes before what was asked runs, and shows again after it.
      fake::MenuGesture gesture = gestures.front();
      gestures.erase(gestures.begin());
      showAgain = RunGesture(gesture, lines, at);
    }
    if (showAgain) continue;
    std::optional<std::size_t> chosen;
    fake::state().menuClosedByProgram = false;
    if (fake::state().onPopup) chosen = fake::state().onPopup(lines);
    if (fake::state().menuClosedByProgram) chosen.reset();
    fake::state().menuClosedByProgram = false;
    if (chosen && Choosable(lines, *chosen)) lines[*chosen].click();
    return;
  }
}

}  // namespace quorvel
