// The in-memory forms: a form's window is a record of what a person would see (visible or not,
// its place on a 1280 × 800 screen, the focus), and the user's actions are functions that tests
// call. Text is measured with a fixed rule, so self-sizing labels get sizes that tests can work
// out by hand.

#include <algorithm>
#include <stdexcept>

#include "platform/app.h"
#include "platform/fake/fake.h"
#include "platform/form_window.h"

namespace quorvel {

namespace {
constexpr double kTwipsPerPixel = 15;
constexpr double kBorderTwips = 3 * kTwipsPerPixel;  // each side of a fixed dialog border
constexpr double kTitleBarTwips = 18 * kTwipsPerPixel;
constexpr float kDialogFontPoints = 8;

bool TakesFocus(Form& form, const Control& c) {
  ControlKind k = c.Kind();
  return (k == ControlKind::kCommandButton || k == ControlKind::kCheckBox ||
          k == ControlKind::kTextBox || k == ControlKind::kHotKey) &&
         form.TakesInput(c);
}

// The characters a caption shows: "&" marks an access key, "&&" shows one "&".
std::size_t ShownLength(TextView caption) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < caption.size(); ++i) {
    if (caption[i] == u'&' && i + 1 < caption.size()) ++i;
    ++n;
  }
  return n;
}

class FakeFormWindow : public FormWindow {
 public:
  explicit FakeFormWindow(Form& form) : form_(form) {
    // The form's handle, then one for each control.
    window_.handle = WindowHandle{fake::state().nextHandle};
    fake::state().nextHandle += 1 + static_cast<uint32_t>(form.Controls().size());
    bool titleBar = form.Layout().controlBox || !form.Layout().caption.empty();
    window_.width = form.Layout().scaleWidth + 2 * kBorderTwips;
    window_.height = form.Layout().scaleHeight + 2 * kBorderTwips + (titleBar ? kTitleBarTwips : 0);
    fake::state().events.push_back("form loaded " + form.Name());
  }
  ~FakeFormWindow() override { fake::state().events.push_back("form unloaded " + form_.Name()); }

  void Show(bool centre) override {
    ++window_.timesShown;
    if (centre) {
      window_.left = (fake::state().screenWidthPx * kTwipsPerPixel - window_.width) / 2;
      window_.top = (fake::state().screenHeightPx * kTwipsPerPixel - window_.height) / 2;
    }
    // The first control in tab order that takes the focus gets it.
    std::vector<const Control*> order;
    for (auto& c : form_.Controls()) {
      if (TakesFocus(form_, *c)) order.push_back(c.get());
    }
    auto first = std::min_element(order.begin(), order.end(), [](auto* a, auto* b) {
      return a->Layout().tabIndex < b->Layout().tabIndex;
    });
    window_.focus = first == order.end() ? std::string() : (*first)->Name();
    fake::state().events.push_back("form shown " + form_.Name());
  }
  void BringToFront() override { ++window_.timesFronted; }
  void Changed(const Control&, ControlChange) override {}

  void MeasureCaption(const Control& c, double* width, double* height) const override {
    float points = c.Layout().options.font.points > 0 ? c.Layout().options.font.points : kDialogFontPoints;
    // 8-point text: 6 by 13 pixels a character.
    *width = static_cast<double>(ShownLength(c.Caption())) * points * 11.25;
    *height = points * 24.375;
  }

  double ScaleWidth() const override { return form_.Layout().scaleWidth; }
  double ScaleHeight() const override { return form_.Layout().scaleHeight; }
  double Left() const override { return window_.left; }
  double Top() const override { return window_.top; }
  double Width() const override { return window_.width; }
  double Height() const override { return window_.height; }
  WindowHandle Handle() const override { return window_.handle; }
  WindowHandle ControlHandle(const Control& control) const override {
    const auto& all = form_.Controls();
    for (std::size_t i = 0; i < all.size(); ++i) {
      if (all[i].get() == &control) return WindowHandle{window_.handle.value + 1 + static_cast<uint32_t>(i)};
    }
    throw std::logic_error("a control of another form");
  }

  fake::FakeWindow window_;

 private:
  Form& form_;
};

FakeFormWindow& Fake(const Form& form) {
  auto* window = dynamic_cast<FakeFormWindow*>(form.Window());
  if (window == nullptr || !form.IsLoaded()) {
    throw std::logic_error("the form " + form.Name() + " is not loaded");
  }
  return *window;
}

Control& ShownControl(Form& form, std::string_view name) {
  if (!form.Visible()) throw std::logic_error("the form " + form.Name() + " is not shown");
  for (auto& c : form.Controls()) {
    if (c->Name() == name) return *c;
  }
  throw std::logic_error("no control " + std::string(name) + " on " + form.Name());
}
}  // namespace

std::unique_ptr<FormWindow> CreateFormWindow(Form& form) {
  return std::make_unique<FakeFormWindow>(form);
}

void RunModalLoop(const Form& form) {
  fake::state().events.push_back("modal loop " + form.Name());
  // A copy: the script may replace itself.
  if (auto script = fake::state().whileModal) script(const_cast<Form&>(form));
  if (form.Visible()) {
    throw std::logic_error("the modal form " + form.Name() + " is still open: nobody closed it");
  }
}

namespace fake {

Form* OpenForm(std::string_view name) {
  for (Form* form : LoadedForms()) {
    if (form->Name() == name) return form;
  }
  return nullptr;
}

const FakeWindow& WindowOf(const Form& form) { return Fake(form).window_; }

void DiscardForms() {
  std::vector<Form*> forms = LoadedForms();
  for (Form* form : forms) form->Discard();
}

void Click(Form& form, std::string_view name) {
  Control& c = ShownControl(form, name);
  if (!form.TakesInput(c)) return;
  if (TakesFocus(form, c)) Fake(form).window_.focus = c.Name();
  app::DispatchEvent([&form, &c] {
    if (c.Kind() == ControlKind::kCheckBox) {
      c.UserSetValue(c.Value() == kChecked ? kUnchecked : kChecked);
    }
    form.RaiseClick(c);
  });
}

void Type(Form& form, std::string_view name, TextView text) {
  Control& c = ShownControl(form, name);
  if (c.Kind() != ControlKind::kTextBox && c.Kind() != ControlKind::kHotKey) {
    throw std::logic_error("typing into a non-text box");
  }
  if (!form.TakesInput(c)) return;
  Fake(form).window_.focus = c.Name();
  int32_t limit = c.Layout().options.maxLength;
  c.UserSetText(limit > 0 ? Left(text, static_cast<std::size_t>(limit)) : Text(text));
}

void Focus(Form& form, std::string_view name) {
  Control& c = ShownControl(form, name);
  if (!TakesFocus(form, c)) throw std::logic_error(c.Name() + " takes no focus");
  Fake(form).window_.focus = c.Name();
}

void PressEnter(Form& form) {
  if (!form.Visible()) throw std::logic_error("the form " + form.Name() + " is not shown");
  // A button that has the focus stands in for the default button while it has it.
  Control* target = form.DefaultButton();
  for (auto& c : form.Controls()) {
    if (c->Name() == Fake(form).window_.focus && c->Kind() == ControlKind::kCommandButton) {
      target = c.get();
    }
  }
  if (target == nullptr) return;
  app::DispatchEvent([&form, target] { form.RaiseClick(*target); });
}

void PressEscape(Form& form) {
  if (!form.Visible()) throw std::logic_error("the form " + form.Name() + " is not shown");
  Control* target = form.CancelButton();
  if (target == nullptr) return;
  app::DispatchEvent([&form, target] { form.RaiseClick(*target); });
}

void CloseButton(Form& form) {
  if (!form.Visible()) throw std::logic_error("the form " + form.Name() + " is not shown");
  if (!form.Layout().controlBox) throw std::logic_error(form.Name() + " has no close button");
  app::DispatchEvent([&form] { form.RequestClose(); });
}

void MouseMove(Form& form, std::string_view name, int16_t button) {
  Control* c = name.empty() ? nullptr : &ShownControl(form, name);
  if (name.empty() && !form.Visible()) throw std::logic_error(form.Name() + " is not shown");
  app::DispatchEvent([&form, c, button] { form.RaiseMouseMove(c, button, 0, 0, 0); });
}

}  // namespace fake

}  // namespace quorvel
