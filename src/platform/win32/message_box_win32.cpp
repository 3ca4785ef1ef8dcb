#include <windows.h>

#include "platform/message_box.h"
#include "platform/win32/handles.h"

namespace quorvel {

MsgBoxResult MsgBox(TextView prompt, int32_t style, TextView title) {
  Text text(prompt);
  Text caption = title.empty() ? Text(kAppTitle) : Text(title);
  // No owner: the program's windows are hidden, and a box owned by one would stay hidden too.
  int pressed = MessageBoxW(nullptr, win32::Wide(text), win32::Wide(caption),
                            static_cast<UINT>(style) | MB_SETFOREGROUND);
  return static_cast<MsgBoxResult>(pressed);
}

}  // namespace quorvel
