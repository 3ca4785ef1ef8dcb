#include <windows.h>

#include "platform/app.h"
#include "platform/win32/forms_win32.h"

// The program has no main window: its entry runs start-up, then the message loop for as long as
// a window of the program exists.
int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  quorvel::app::DispatchEvent(quorvel::app::ProgramMain);
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    if (quorvel::win32::TranslateFormMessage(&msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return 0;
}
