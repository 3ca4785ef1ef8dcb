#include <windows.h>

#include "platform/message_box.h"
#include "platform/win32/forms_win32.h"
#include "platform/win32/handles.h"

namespace quorvel {

MsgBoxResult MsgBox(TextView prompt, int32_t style, TextView title) {
  Text text(prompt);
  Text caption = title.empty() ? Text(kAppTitle) : Text(title);
  // Over a modal form, the box belongs to it: the form takes no input until the box is gone, so
  // its buttons can't run their handlers again meanwhile. Otherwise no owner: the program's other
  // windows are hidden, and a box owned by one would stay hidden too.
  int pressed = MessageBoxW(win32::ModalFormWindow(), win32::Wide(text), win32::Wide(caption),
                            static_cast<UINT>(style) | MB_SETFOREGROUND);
  return static_cast<MsgBoxResult>(pressed);
}

}  // namespace quorvel
