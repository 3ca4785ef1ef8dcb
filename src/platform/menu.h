#pragma once
// Menus as the program sees them: items with a caption, a check mark, an enabled and a visible
// state, and arrays of items that grow and shrink at run time. The properties live here, in one
// place for every backend; a backend builds the real menu from them when it pops one up, showing
// only the visible items, in order.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "platform/screen_point.h"
#include "platform/text.h"

namespace quorvel {

class Image;  // the program's own value; the toolkit only carries it and knows it by identity

// A small picture that a menu line shows beside its caption: top-down rows, one 0xAARRGGBB
// value a pixel, colours premultiplied by alpha.
struct MenuPicture {
  uint32_t width = 0;
  uint32_t height = 0;
  std::vector<uint32_t> pixels;
};

struct MenuItemProps {
  Text caption;
  SharedText tag;
  bool checked = false;
  bool enabled = true;
  bool visible = true;
  // An image entry: its image in place of a text (the tag stays empty), and its picture. Both
  // shared, so that moving an entry through the array copies handles, not pixels.
  std::shared_ptr<const Image> image;
  std::shared_ptr<const MenuPicture> picture;
};

// One line of an array element's own menu: its caption, and what it does to the element, given
// the element's index at the moment it runs.
struct OwnMenuLine {
  Text caption;
  std::function<void(int16_t index)> run;
};

class MenuItem {
 public:
  MenuItem(Text caption, std::function<void()> onClick = {});

  const Text& Caption() const { return props_.caption; }
  void SetCaption(Text caption) { props_.caption = std::move(caption); }
  bool Checked() const { return props_.checked; }
  void SetChecked(bool checked) { props_.checked = checked; }
  bool Enabled() const { return props_.enabled; }
  void SetEnabled(bool enabled) { props_.enabled = enabled; }
  bool Visible() const { return props_.visible; }
  void SetVisible(bool visible) { props_.visible = visible; }

  const MenuItemProps& props() const { return props_; }
  void Click() const {
    if (onClick_) onClick_();
  }

 private:
  MenuItemProps props_;
  std::function<void()> onClick_;
};

// A menu item array: elements with 16-bit indices, element 0 defined at design. Any access to
// an element that is not loaded fails with kErrElementNotLoaded.
class MenuItemArray {
 public:
  MenuItemArray(MenuItemProps element0, std::function<void(int16_t)> onClick);

  // A new element is unchecked, enabled, visible, with an empty caption and tag.
  void Load(int16_t index);  // kErrElementLoaded when it is loaded already
  void Unload(int16_t index);  // kErrCannotUnloadElementZero / kErrElementNotLoaded
  bool IsLoaded(int16_t index) const { return elements_.count(index) != 0; }

  const Text& Caption(int16_t index) const { return At(index).caption; }
  void SetCaption(int16_t index, Text caption) { At(index).caption = std::move(caption); }
  const SharedText& Tag(int16_t index) const { return At(index).tag; }
  void SetTag(int16_t index, SharedText tag) { At(index).tag = std::move(tag); }
  bool Checked(int16_t index) const { return At(index).checked; }
  void SetChecked(int16_t index, bool checked) { At(index).checked = checked; }
  bool Enabled(int16_t index) const { return At(index).enabled; }
  void SetEnabled(int16_t index, bool enabled) { At(index).enabled = enabled; }
  bool Visible(int16_t index) const { return At(index).visible; }
  void SetVisible(int16_t index, bool visible) { At(index).visible = visible; }
  const std::shared_ptr<const Image>& ImageOf(int16_t index) const { return At(index).image; }
  const std::shared_ptr<const MenuPicture>& Picture(int16_t index) const {
    return At(index).picture;
  }
  void SetImage(int16_t index, std::shared_ptr<const Image> image,
                std::shared_ptr<const MenuPicture> picture) {
    MenuItemProps& p = At(index);
    p.image = std::move(image);
    p.picture = std::move(picture);
  }

  // Loaded elements in index order.
  const std::map<int16_t, MenuItemProps>& elements() const { return elements_; }
  void Click(int16_t index) const {
    if (onClick_) onClick_(index);
  }

  // An element's own menu, which a right click on it, or the Apps key or Shift+F10 while it is
  // highlighted, opens beside it; and what the Delete key does to a highlighted element. Unset:
  // the elements have none. An empty own menu opens nothing.
  void SetOwnMenu(std::function<std::vector<OwnMenuLine>(int16_t)> ownMenu) {
    ownMenu_ = std::move(ownMenu);
  }
  void SetDeleteKey(std::function<void(int16_t)> onDelete) { onDelete_ = std::move(onDelete); }
  bool HasOwnMenu() const { return static_cast<bool>(ownMenu_); }
  bool HasDeleteKey() const { return static_cast<bool>(onDelete_); }
  std::vector<OwnMenuLine> OwnMenuOf(int16_t index) const {
    return ownMenu_ ? ownMenu_(index) : std::vector<OwnMenuLine>{};
  }
  void DeleteKey(int16_t index) const {
    if (onDelete_) onDelete_(index);
  }

 private:
  MenuItemProps& At(int16_t index);
  const MenuItemProps& At(int16_t index) const;

  std::map<int16_t, MenuItemProps> elements_;
  std::function<void(int16_t)> onClick_;
  std::function<std::vector<OwnMenuLine>(int16_t)> ownMenu_;
  std::function<void(int16_t)> onDelete_;
};

// One line of a menu as it is shown: visible items only, in order.
struct MenuLine {
  Text caption;
  bool checked = false;
  bool enabled = true;
  std::function<void()> click;
  std::shared_ptr<const MenuPicture> picture;  // shown beside the caption, when there is one
  // The line's own menu, built when the user asks for it: empty when the line has none.
  std::function<std::vector<MenuLine>()> ownMenu = {};
  // The Delete key while the line is highlighted; unset when the key does nothing there.
  std::function<void()> deleteKey = {};
  // A single item captioned "-" is a separator line. An element of an item array never is: it
  // holds something the user chooses, whatever its caption.
  bool separator = false;
  // The line the menu opens with highlighted, scrolled into view when the menu is taller than
  // the screen; at most one line of a menu.
  bool highlighted = false;
  bool IsSeparator() const { return separator; }
};

// A pop-up menu source: single items and item arrays, in the order they stand.
class Menu {
 public:
  explicit Menu(Text caption) : caption_(std::move(caption)) {}
  void Add(MenuItem& item) { children_.push_back(Child{&item, nullptr}); }
  void Add(MenuItemArray& array) { children_.push_back(Child{nullptr, &array}); }

  const Text& Caption() const { return caption_; }
  // Reshapes the lines each time the menu is shown, after they were read from the items; how a
  // menu is drawn that way never changes the items themselves.
  void SetLineShaper(std::function<void(std::vector<MenuLine>&)> shaper) {
    shaper_ = std::move(shaper);
  }
  std::vector<MenuLine> VisibleLines() const;

 private:
  struct Child {
    MenuItem* item;
    MenuItemArray* array;
  };
  Text caption_;
  std::vector<Child> children_;
  std::function<void(std::vector<MenuLine>&)> shaper_;
};

// Shows the menu's visible items at the mouse pointer, or with its top left corner at `at`, and
// returns when it is dismissed; the chosen item's click handler has run by then. A line's own
// menu and the Delete key close the menu first; what the user chose there then runs, and the menu
// shows again at the same place with its lines read afresh (after a keyboard request the same
// place in it highlighted), until a line is chosen or the menu dismissed. An own menu dismissed
// with Escape shows the menu again too. Implemented by each backend.
void PopupMenu(const Menu& menu, const std::optional<ScreenPoint>& at = std::nullopt);

}  // namespace quorvel
