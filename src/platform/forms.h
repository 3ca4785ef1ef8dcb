#pragma once
// Forms and their controls, described by tables as they are designed: kind, name, caption, place
// and size in twips (1440 to the inch), tab index and flags. The properties live here, in one
// place for every backend; a backend builds the real window from them when the form loads and
// is told of every change the program makes afterwards.
//
// A form is loaded by the first reference to one of its controls or by Show, and unloaded by
// Unload or its close button; each load starts again from the table.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/handle.h"
#include "platform/host_window.h"
#include "platform/text.h"

namespace quorvel {

class Control;
class Form;
class FormWindow;

// ---- properties reached by name at run time

class NamedProperties;

// What a property reached by name gives or takes: a number, a Boolean, a text or an object.
class PropertyValue {
 public:
  PropertyValue(double number) : value_(number) {}             // NOLINT
  PropertyValue(bool flag) : value_(flag) {}                   // NOLINT
  PropertyValue(Text text) : value_(std::move(text)) {}        // NOLINT
  PropertyValue(NamedProperties& object) : value_(&object) {}  // NOLINT

  // Each fails with kErrTypeMismatch for a value of another kind; a Boolean reads as the
  // number -1 or 0.
  double Number() const;
  bool Boolean() const;
  const Text& String() const;
  NamedProperties& Object() const;

 private:
  std::variant<double, bool, Text, NamedProperties*> value_;
};

class NamedProperties {
 public:
  virtual ~NamedProperties() = default;
  // kErrNoSuchProperty for a name the object lacks; kErrReadOnlyProperty when it can't be set.
  virtual PropertyValue GetProperty(std::string_view name) = 0;
  virtual void LetProperty(std::string_view name, const PropertyValue& value) = 0;
};

// ---- tables

// A hot-key box shows and takes a key combination; its text names it ("Ctrl+Alt+V", empty for
// none), as the program stores it.
enum class ControlKind { kLabel, kCommandButton, kCheckBox, kTextBox, kFrame, kHotKey };

// Flags of a control, added together.
enum ControlFlag : uint32_t {
  kDisabled = 1,
  kDefaultButton = 2,  // Enter presses it, unless the focus is on another button: Enter presses that
  kCancelButton = 4,   // Escape presses it
  kAutoSize = 8,       // a label sizes itself to its caption
  kWordWrap = 16,      // a fixed-size label wraps its caption at word boundaries
  kAlignCenter = 32,   // a label centres its caption within its width
};

// An empty name is the system's dialog font, the one message boxes use.
struct FontLayout {
  Text name;
  float points = 0;
  bool bold = false;
};

// The columns that most rows leave at their defaults, named where a row gives them:
// {.flags = kDisabled, .container = "Frame1"}.
struct ControlOptions {
  uint32_t flags = 0;
  std::string container = {};  // the frame that holds it, if any
  int32_t maxLength = 0;       // a text box's limit on what the user types; 0 for none
  FontLayout font = {};
};

struct ControlLayout {
  ControlKind kind;
  std::string name;
  Text caption;
  // Twips; a control that a frame holds is placed from the frame's corner.
  double left, top, width, height;
  int16_t tabIndex;
  ControlOptions options = {};
};

// Every form has a fixed dialog border, is not shown in the taskbar and stands at the centre of
// the screen when it is shown after loading. Without a caption and a control box it has no
// title bar at all.
struct FormLayout {
  std::string name;
  Text caption;
  double scaleWidth, scaleHeight;  // the inner size, in twips
  bool controlBox;                 // a title bar with its system menu and close button
  std::vector<ControlLayout> controls;
};

// ---- events

// Mouse buttons held down, added together.
constexpr int16_t kLeftButton = 1;
constexpr int16_t kRightButton = 2;
constexpr int16_t kMiddleButton = 4;

// Button, shift state, and the pointer's place in twips within the form or the control.
using MouseMoveHandler = std::function<void(int16_t Button, int16_t Shift, float X, float Y)>;

struct FormEvents {
  std::function<void()> load;
  // Before the form unloads, whatever the reason; a non-zero cancel keeps it.
  std::function<void(int16_t& cancel, int16_t unloadMode)> queryUnload;
  MouseMoveHandler mouseMove;                          // over the form's background
  std::map<std::string, std::function<void()>> click;  // by control name
  std::map<std::string, MouseMoveHandler> controlMouseMove;
};

// ---- run time

constexpr int16_t kUnchecked = 0;
constexpr int16_t kChecked = 1;

enum class ShowMode { kModeless, kModal };

class Control : public NamedProperties {
 public:
  Control(Form& parent, const ControlLayout& layout);

  const ControlLayout& Layout() const { return layout_; }
  const std::string& Name() const { return layout_.name; }
  ControlKind Kind() const { return layout_.kind; }
  Form& Parent() const { return parent_; }

  const Text& Caption() const { return caption_; }
  void SetCaption(Text caption);
  // A text box's text.
  const Text& GetText() const { return text_; }
  void SetText(Text text);
  // A check box's state: kUnchecked or kChecked.
  int16_t Value() const { return value_; }
  void SetValue(int16_t value);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);

  // Twips, kept with their fractions; the backend rounds them to whole pixels.
  double Left() const { return left_; }
  double Top() const { return top_; }
  double Width() const { return width_; }
  double Height() const { return height_; }
  void Move(double left, double top, double width, double height);
  // The control's own window; loads the form first.
  WindowHandle hWnd();

  PropertyValue GetProperty(std::string_view name) override;
  void LetProperty(std::string_view name, const PropertyValue& value) override;

  // What the user did, reported by the backend: the model follows without echoing it back.
  void UserSetText(Text text) { text_ = std::move(text); }
  void UserSetValue(int16_t value) { value_ = value; }
  // The backend measured the control's caption: a self-sizing label takes that size.
  void FitToCaption();

 private:
  Form& parent_;
  const ControlLayout& layout_;
  Text caption_;
  Text text_;
  int16_t value_ = kUnchecked;
  bool enabled_;
  double left_, top_, width_, height_;
};

class Form : public NamedProperties {
 public:
  Form(FormLayout layout, FormEvents events);
  ~Form() override;
  Form(const Form&) = delete;
  Form& operator=(const Form&) = delete;

  const FormLayout& Layout() const { return layout_; }
  const std::string& Name() const { return layout_.name; }

  // Builds the controls from the table, creates the window hidden, raises Load. Nothing when
  // loaded already.
  void Load();
  bool IsLoaded() const { return loaded_; }
  // Loads the form first. Modeless returns at once, and a form that is shown already stays the
  // same window, brought to the front. Modal returns when the form has been hidden or unloaded;
  // the program's other events go on meanwhile.
  void Show(ShowMode mode = ShowMode::kModeless);
  bool Visible() const { return visible_; }
  // Raises QueryUnload, then destroys the window unless that cancelled.
  void Unload();

  // A control by name, loading the form first; fails with kErrNoSuchControl for a name the
  // table lacks.
  Control& operator[](std::string_view name);
  // Loaded controls in table order.
  const std::vector<std::unique_ptr<Control>>& Controls() const { return controls_; }

  // The window's handle; loads the form first.
  WindowHandle hWnd();
  // Inner size and outer place and size, in twips.
  double ScaleWidth() const;
  double ScaleHeight() const;
  double Left() const;
  double Top() const;
  double Width() const;
  double Height() const;

  PropertyValue GetProperty(std::string_view name) override;
  void LetProperty(std::string_view name, const PropertyValue& value) override;

  // ---- for backends: what the user did
  // A button's click, a check box's click after it toggled; nothing for a disabled control.
  void RaiseClick(Control& control);
  void RaiseMouseMove(Control* control, int16_t button, int16_t shift, float x, float y);
  // The title bar's close button: QueryUnload with kUnloadFormControlMenu, then unload.
  void RequestClose();
  Control* DefaultButton();
  Control* CancelButton();
  // The frame that holds the control, if any.
  Control* Container(const Control& control);
  // Enabled, and so is the frame that holds it: a disabled frame takes no input for its
  // controls whatever their own state.
  bool TakesInput(const Control& control);
  FormWindow* Window() const { return window_.get(); }
  // Forgets the window and the controls without raising any event.
  void Discard();

 private:
  void UnloadNow();

  FormLayout layout_;
  FormEvents events_;
  std::vector<std::unique_ptr<Control>> controls_;
  std::unique_ptr<FormWindow> window_;
  bool loaded_ = false;
  bool visible_ = false;
  bool shownSinceLoad_ = false;
};

}  // namespace quorvel
