#include "contract/forms_harness.h"
#include "platform/fake/fake.h"

namespace quorvel::harness {

void ResetForms() { fake::Reset(); }
void Deliver() {}
void UserClicks(Form& form, const std::string& control) { fake::Click(form, control); }
void UserTypes(Form& form, const std::string& control, TextView text) {
  fake::Type(form, control, text);
}
void UserFocuses(Form& form, const std::string& control) { fake::Focus(form, control); }
void UserPressesInHotKeyBox(Form& form, const std::string& control, uint32_t, TextView named) {
  fake::Type(form, control, named);
}
void UserPressesEnter(Form& form) { fake::PressEnter(form); }
void UserPressesEscape(Form& form) { fake::PressEscape(form); }
void UserClosesWithTheTitleBar(Form& form) { fake::CloseButton(form); }
void UserMovesMouse(Form& form, const std::string& control, int16_t buttons) {
  fake::MouseMove(form, control, buttons);
}
std::string Focused(Form& form) { return fake::WindowOf(form).focus; }
void WhileModal(std::function<void()> act) {
  fake::state().whileModal = [act](Form&) { act(); };
}

}  // namespace quorvel::harness
