#include "platform/forms.h"

#include <algorithm>

#include "platform/errors.h"
#include "platform/form_window.h"

namespace quorvel {

namespace {
std::vector<Form*>& Loaded() {
  static std::vector<Form*> forms;
  return forms;
}
}  // namespace

const std::vector<Form*>& LoadedForms() { return Loaded(); }

// ---- PropertyValue

double PropertyValue::Number() const {
  if (const double* n = std::get_if<double>(&value_)) return *n;
  if (const bool* b = std::get_if<bool>(&value_)) return *b ? -1.0 : 0.0;
  throw RuntimeError(kErrTypeMismatch);
}

bool PropertyValue::Boolean() const {
  if (const bool* b = std::get_if<bool>(&value_)) return *b;
  if (const double* n = std::get_if<double>(&value_)) return *n != 0;
  throw RuntimeError(kErrTypeMismatch);
}

const Text& PropertyValue::String() const {
  if (const Text* t = std::get_if<Text>(&value_)) return *t;
  throw RuntimeError(kErrTypeMismatch);
}

NamedProperties& PropertyValue::Object() const {
  if (NamedProperties* const* o = std::get_if<NamedProperties*>(&value_)) return **o;
  throw RuntimeError(kErrTypeMismatch);
}

// ---- Control

Control::Control(Form& parent, const ControlLayout& layout)
    : parent_(parent),
      layout_(layout),
      caption_(layout.caption),
      enabled_((layout.options.flags & kDisabled) == 0),
      left_(layout.left),
      top_(layout.top),
      width_(layout.width),
      height_(layout.height) {}

void Control::SetCaption(Text caption) {
  caption_ = std::move(caption);
  if (FormWindow* window = parent_.Window()) {
    window->Changed(*this, ControlChange::kCaption);
    FitToCaption();
  }
}

void Control::SetText(Text text) {
  text_ = std::move(text);
  if (FormWindow* window = parent_.Window()) window->Changed(*this, ControlChange::kText);
}

void Control::SetValue(int16_t value) {
  if (value != kUnchecked && value != kChecked) throw RuntimeError(kErrInvalidArgument);
  value_ = value;
  if (FormWindow* window = parent_.Window()) window->Changed(*this, ControlChange::kValue);
}

void Control::SetEnabled(bool enabled) {
  enabled_ = enabled;
  if (FormWindow* window = parent_.Window()) window->Changed(*this, ControlChange::kEnabled);
}

void Control::Move(double left, double top, double width, double height) {
  if (width < 0 || height < 0) throw RuntimeError(kErrInvalidArgument);
  left_ = left;
  top_ = top;
  width_ = width;
  height_ = height;
  if (FormWindow* window = parent_.Window()) window->Changed(*this, ControlChange::kPlace);
}

WindowHandle Control::hWnd() {
  parent_.Load();
  return parent_.Window()->ControlHandle(*this);
}

void Control::FitToCaption() {
  if (layout_.kind != ControlKind::kLabel || (layout_.options.flags & kAutoSize) == 0) return;
  FormWindow* window = parent_.Window();
  if (window == nullptr) return;
  double width = 0;
  double height = 0;
  window->MeasureCaption(*this, &width, &height);
  Move(left_, top_, width, height);
}

PropertyValue Control::GetProperty(std::string_view name) {
  if (name == "Parent") return PropertyValue(static_cast<NamedProperties&>(parent_));
  if (name == "Name") return PropertyValue(Text(layout_.name.begin(), layout_.name.end()));
  if (name == "Caption") return PropertyValue(caption_);
  if (name == "Text") return PropertyValue(text_);
  if (name == "Value") return PropertyValue(static_cast<double>(value_));
  if (name == "Enabled") return PropertyValue(enabled_);
  if (name == "Left") return PropertyValue(left_);
  if (name == "Top") return PropertyValue(top_);
  if (name == "Width") return PropertyValue(width_);
  if (name == "Height") return PropertyValue(height_);
  throw RuntimeError(kErrNoSuchProperty);
}

void Control::LetProperty(std::string_view name, const PropertyValue& value) {
  if (name == "Caption") return SetCaption(value.String());
  if (name == "Text") return SetText(value.String());
  if (name == "Value") return SetValue(static_cast<int16_t>(value.Number()));
  if (name == "Enabled") return SetEnabled(value.Boolean());
  if (name == "Left") return Move(value.Number(), top_, width_, height_);
  if (name == "Top") return Move(left_, value.Number(), width_, height_);
  if (name == "Width") return Move(left_, top_, value.Number(), height_);
  if (name == "Height") return Move(left_, top_, width_, value.Number());
  if (name == "Parent" || name == "Name") throw RuntimeError(kErrReadOnlyProperty);
  throw RuntimeError(kErrNoSuchProperty);
}

// ---- Form

Form::Form(FormLayout layout, FormEvents events) : layout_(std::move(layout)), events_(std::move(events)) {}

Form::~Form() { Discard(); }

void Form::Load() {
  if (loaded_) return;
  controls_.clear();
  for (const ControlLayout& c : layout_.controls) {
    controls_.push_back(std::make_unique<Control>(*this, c));
  }
  loaded_ = true;
  shownSinceLoad_ = false;
  Loaded().push_back(this);
  try {
    window_ = CreateFormWindow(*this);
    for (auto& control : controls_) control->FitToCaption();
  } catch (...) {
    Discard();
    throw;
  }
  // A copy: the handler may unload the form and load it again.
  if (auto load = events_.load) load();
}

void Form::Show(ShowMode mode) {
  Load();
  if (!loaded_) return;  // its Load handler unloaded it
  if (mode == ShowMode::kModal && visible_) throw RuntimeError(kErrFormShownModal);
  if (visible_) {
    window_->BringToFront();
  } else {
    visible_ = true;
    window_->Show(!shownSinceLoad_);
    shownSinceLoad_ = true;
  }
  if (mode == ShowMode::kModal) RunModalLoop(*this);
}

void Form::Unload() {
  if (!loaded_) return;
  int16_t cancel = 0;
  if (auto query = events_.queryUnload) query(cancel, kUnloadFormCode);
  if (cancel == 0) UnloadNow();
}

void Form::RequestClose() {
  if (!loaded_) return;
  int16_t cancel = 0;
  if (auto query = events_.queryUnload) query(cancel, kUnloadFormControlMenu);
  if (cancel == 0) UnloadNow();
}

void Form::UnloadNow() {
  // The controls stay as data until the next load: a handler that unloaded its own form may
  // still be running on them.
  visible_ = false;
  loaded_ = false;
  auto& forms = Loaded();
  forms.erase(std::remove(forms.begin(), forms.end(), this), forms.end());
  window_.reset();
}

void Form::Discard() {
  UnloadNow();
  controls_.clear();
}

Control& Form::operator[](std::string_view name) {
  Load();
  for (auto& control : controls_) {
    if (control->Name() == name) return *control;
  }
  throw RuntimeError(kErrNoSuchControl);
}

WindowHandle Form::hWnd() {
  Load();
  return window_->Handle();
}

double Form::ScaleWidth() const { return window_ ? window_->ScaleWidth() : layout_.scaleWidth; }
double Form::ScaleHeight() const { return window_ ? window_->ScaleHeight() : layout_.scaleHeight; }
double Form::Left() const { return window_ ? window_->Left() : 0; }
double Form::Top() const { return window_ ? window_->Top() : 0; }
double Form::Width() const { return window_ ? window_->Width() : layout_.scaleWidth; }
double Form::Height() const { return window_ ? window_->Height() : layout_.scaleHeight; }

PropertyValue Form::GetProperty(std::string_view name) {
  Load();
  if (name == "Name") return PropertyValue(Text(layout_.name.begin(), layout_.name.end()));
  if (name == "Caption") return PropertyValue(layout_.caption);
  if (name == "ScaleWidth") return PropertyValue(ScaleWidth());
  if (name == "ScaleHeight") return PropertyValue(ScaleHeight());
  if (name == "Left") return PropertyValue(Left());
  if (name == "Top") return PropertyValue(Top());
  if (name == "Width") return PropertyValue(Width());
  if (name == "Height") return PropertyValue(Height());
  if (name == "Visible") return PropertyValue(visible_);
  if (name == "hWnd") return PropertyValue(static_cast<double>(hWnd().value));
  throw RuntimeError(kErrNoSuchProperty);
}

void Form::LetProperty(std::string_view name, const PropertyValue& /*value*/) {
  static constexpr std::string_view kKnown[] = {"Name",    "Caption", "ScaleWidth", "ScaleHeight",
                                                "Left",    "Top",     "Width",      "Height",
                                                "Visible", "hWnd"};
  // The program never moves or retitles a form: its table and the centring decide.
  if (std::find(std::begin(kKnown), std::end(kKnown), name) != std::end(kKnown)) {
    throw RuntimeError(kErrReadOnlyProperty);
  }
  throw RuntimeError(kErrNoSuchProperty);
}

void Form::RaiseClick(Control& control) {
  if (!loaded_ || !TakesInput(control)) return;
  auto it = events_.click.find(control.Name());
  if (it == events_.click.end()) return;
  auto click = it->second;
  click();
}

void Form::RaiseMouseMove(Control* control, int16_t button, int16_t shift, float x, float y) {
  if (!loaded_) return;
  MouseMoveHandler handler;
  if (control == nullptr) {
    handler = events_.mouseMove;
  } else if (auto it = events_.controlMouseMove.find(control->Name());
             it != events_.controlMouseMove.end()) {
    handler = it->second;
  }
  if (handler) handler(button, shift, x, y);
}

Control* Form::DefaultButton() {
  for (auto& control : controls_) {
    if (control->Layout().options.flags & kDefaultButton) return control.get();
  }
  return nullptr;
}

Control* Form::Container(const Control& control) {
  if (control.Layout().options.container.empty()) return nullptr;
  for (auto& c : controls_) {
    if (c->Name() == control.Layout().options.container) return c.get();
  }
  return nullptr;
}

bool Form::TakesInput(const Control& control) {
  if (!control.Enabled()) return false;
  Control* frame = Container(control);
  return frame == nullptr || frame->Enabled();
}

Control* Form::CancelButton() {
  for (auto& control : controls_) {
    if (control->Layout().options.flags & kCancelButton) return control.get();
  }
  return nullptr;
}

}  // namespace quorvel
