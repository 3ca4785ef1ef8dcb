#pragma once
// The user at a form, for the forms contract suite: the fake harness calls the in-memory
// toolkit's actions, the Win32 one sends the messages that the keyboard and the mouse would.

#include <functional>
#include <string>

#include "platform/forms.h"

namespace quorvel::harness {

void ResetForms();
// Lets the backend deliver what is pending (the Win32 message queue).
void Deliver();

void UserClicks(Form& form, const std::string& control);
void UserTypes(Form& form, const std::string& control, TextView text);
// The focus moves to a control as the Tab key would take it there.
void UserFocuses(Form& form, const std::string& control);
// Ctrl and Shift held while `key` (a virtual-key code) is pressed in a hot-key box; `named` is
// the combination's text, what the fake's box takes.
void UserPressesInHotKeyBox(Form& form, const std::string& control, uint32_t key,
                            TextView named);
void UserPressesEnter(Form& form);
void UserPressesEscape(Form& form);
void UserClosesWithTheTitleBar(Form& form);
// The mouse moves over a control ("" for the background) with these buttons held.
void UserMovesMouse(Form& form, const std::string& control, int16_t buttons);
// The control that has the keyboard focus; "" when none of the form's has it.
std::string Focused(Form& form);

// Runs `act` as the user once a modal Show has shown its form.
void WhileModal(std::function<void()> act);

}  // namespace quorvel::harness
