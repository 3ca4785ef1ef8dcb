#pragma once
// The About box: product name, version, copyright and credit lines, and an OK button. It has no
// title bar; the user drags it by its background and its labels.

#include "platform/forms.h"

namespace quorvel {

// The About box, loaded by the first reference to one of its controls or by Show.
Form& frmAbout();

// The command menu's "&About...": shows the About box, modeless.
void mnuAbout_Click();

// Places the control in the middle of its form's inner width, reaching its properties by name.
void CenterHorizontally(NamedProperties& control);

}  // namespace quorvel
