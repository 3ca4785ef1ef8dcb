#pragma once
// The toolkit's message box: a text, a style (buttons, icon, default button) and a title.

#include <cstdint>

#include "platform/text.h"

namespace quorvel {

// Styles, added together as the system's message box takes them.
constexpr int32_t kMbOk = 0;
constexpr int32_t kMbYesNo = 4;
constexpr int32_t kMbIconExclamation = 48;
constexpr int32_t kMbIconInformation = 64;
constexpr int32_t kMbDefaultButton1 = 0;

enum class MsgBoxResult : int32_t { kOk = 1, kYes = 6, kNo = 7 };

// The application title, shown by a message box that is given none.
constexpr char16_t kAppTitle[] = u"Quorvel";

// Shows the box, modal, and returns the button pressed. The program's other events (the poll,
// the tray callbacks) go on while it is open.
MsgBoxResult MsgBox(TextView prompt, int32_t style = kMbOk, TextView title = u"");

}  // namespace quorvel
