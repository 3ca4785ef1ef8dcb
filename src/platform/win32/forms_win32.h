#pragma once
// The Win32 forms' part of every message loop of the program.

#include <windows.h>

namespace quorvel::win32 {

// Hands a message meant for an open form to that form's dialog manager, which handles Tab,
// Enter, Escape and access keys; true when the message has been handled so.
bool TranslateFormMessage(MSG* msg);

// The window of the innermost form shown modal, or null.
HWND ModalFormWindow();

}  // namespace quorvel::win32
