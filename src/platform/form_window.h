#pragma once
// The backend's side of a form: one FormWindow for each loaded form. Program code never sees it.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/forms.h"
#include "platform/handle.h"

namespace quorvel {

enum class ControlChange { kCaption, kText, kValue, kEnabled, kPlace };

class FormWindow {
 public:
  virtual ~FormWindow() = default;

  // Makes the window visible; `centre` the first time after loading.
  virtual void Show(bool centre) = 0;
  virtual void BringToFront() = 0;
  // The program changed a control's property: the window follows.
  virtual void Changed(const Control& control, ControlChange what) = 0;
  // Width and height, in twips, that a label's caption takes in the label's font.
  virtual void MeasureCaption(const Control& control, double* width, double* height) const = 0;

  // Twips: the inner size, and the outer place and size.
  virtual double ScaleWidth() const = 0;
  virtual double ScaleHeight() const = 0;
  virtual double Left() const = 0;
  virtual double Top() const = 0;
  virtual double Width() const = 0;
  virtual double Height() const = 0;
  virtual WindowHandle Handle() const = 0;
  virtual WindowHandle ControlHandle(const Control& control) const = 0;
};

// Defined by each backend: builds the window and its controls from the form's loaded controls.
std::unique_ptr<FormWindow> CreateFormWindow(Form& form);

// A nested message loop that returns once the form is no longer shown. Not a member of the
// window: a handler inside the loop may unload the form and so destroy its window.
void RunModalLoop(const Form& form);

// Loaded forms, in the order they were loaded.
const std::vector<Form*>& LoadedForms();

}  // namespace quorvel
