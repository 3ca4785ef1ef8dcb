#include "platform/menu.h"

#include "platform/errors.h"

namespace quorvel {

MenuItem::MenuItem(Text caption, std::function<void()> onClick) : onClick_(std::move(onClick)) {
  props_.caption = std::move(caption);
}

MenuItemArray::MenuItemArray(MenuItemProps element0, std::function<void(int16_t)> onClick)
    : onClick_(std::move(onClick)) {
  elements_.emplace(0, std::move(element0));
}

void MenuItemArray::Load(int16_t index) {
  if (index < 0) throw RuntimeError(kErrInvalidArgument);
  if (!elements_.emplace(index, MenuItemProps{}).second) throw RuntimeError(kErrElementLoaded);
}

void MenuItemArray::Unload(int16_t index) {
  if (index == 0) throw RuntimeError(kErrCannotUnloadElementZero);
  if (elements_.erase(index) == 0) throw RuntimeError(kErrElementNotLoaded);
}

MenuItemProps& MenuItemArray::At(int16_t index) {
  auto it = elements_.find(index);
  if (it == elements_.end()) throw RuntimeError(kErrElementNotLoaded);
  return it->second;
}

const MenuItemProps& MenuItemArray::At(int16_t index) const {
  auto it = elements_.find(index);
  if (it == elements_.end()) throw RuntimeError(kErrElementNotLoaded);
  return it->second;
}

std::vector<MenuLine> Menu::VisibleLines() const {
  std::vector<MenuLine> lines;
  for (const Child& child : children_) {
    if (child.item != nullptr) {
      const MenuItemProps& p = child.item->props();
      if (!p.visible) continue;
      MenuItem* item = child.item;
      MenuLine line{p.caption, p.checked, p.enabled, [item] { item->Click(); }, nullptr};
      // Only a single item is ever a separator line; see MenuLine.
      line.separator = p.caption == u"-";
      lines.push_back(std::move(line));
    } else {
      MenuItemArray* array = child.array;
      for (const auto& [index, p] : array->elements()) {
        if (!p.visible) continue;
        // Ticks go on while a menu is open and may shift the entries under it. The click goes to
        // the entry the user saw, wherever it stands now; shifting keeps an entry's shared text
        // or image. Image entries share the one empty tag, so their image tells them apart.
        int16_t k = index;
        SharedText seen = p.tag;
        std::shared_ptr<const Image> seenImage = p.image;  // held, so no new image takes its address
        auto isSeen = [seen, seenImage](const MenuItemProps& props) {
          return props.tag.SameAs(seen) && props.image == seenImage;
        };
        auto whereNow = [array, k, isSeen]() -> std::optional<int16_t> {
          if (array->IsLoaded(k) && isSeen(array->elements().at(k))) return k;
          for (const auto& [now, props] : array->elements()) {
            if (isSeen(props)) return now;
          }
          return std::nullopt;
        };
        MenuLine line{p.caption, p.checked, p.enabled, [array, whereNow] {
          if (std::optional<int16_t> now = whereNow()) array->Click(*now);
        }, p.picture};
        // The own menu is asked for, and chosen from, while ticks go on: both find the entry
        // where it stands at that moment.
        if (array->HasOwnMenu() && p.enabled) {
          line.ownMenu = [array, whereNow] {
            std::vector<MenuLine> own;
            std::optional<int16_t> now = whereNow();
            if (!now) return own;
            for (OwnMenuLine& o : array->OwnMenuOf(*now)) {
              auto run = std::move(o.run);
              own.push_back(MenuLine{std::move(o.caption), false, true, [whereNow, run] {
                if (std::optional<int16_t> at = whereNow()) run(*at);
              }, nullptr});
            }
            return own;
          };
        }
        if (array->HasDeleteKey() && p.enabled) {
          line.deleteKey = [array, whereNow] {
            if (std::optional<int16_t> now = whereNow()) array->DeleteKey(*now);
          };
        }
        lines.push_back(std::move(line));
      }
    }
  }
  if (shaper_) shaper_(lines);
  return lines;
}

}  // namespace quorvel
