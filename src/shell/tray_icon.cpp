#include "shell/tray_icon.h"

#include <algorithm>

#include "shell/frm_main.h"

namespace quorvel {

NotifyIconDataA TrayData = {};

std::array<char, 64> TipField(TextView text) {
  std::string bytes = ToAnsi(text);
  bytes += '\0';
  std::array<char, 64> field;
  field.fill(' ');
  std::copy_n(bytes.begin(), std::min(bytes.size(), field.size()), field.begin());
  return field;
}

namespace {
void SetTipField(TextView text) {
  std::array<char, 64> field = TipField(text);
  std::copy(field.begin(), field.end(), TrayData.szTip);
}
}  // namespace

void AddTrayIcon() {
  TrayData.cbSize = sizeof(NotifyIconDataA);
  // This first reference creates the host window when start-up has not done so yet.
  TrayData.hWnd = frmMain().window.PicHookHandle();
  TrayData.uID = 1;
  TrayData.uFlags = kNifMessage | kNifIcon | kNifTip;
  TrayData.uCallbackMessage = kWmMouseMove;
  TrayData.hIcon = frmMain().window.IconHandle();
  SetTipField(kProductName);
  Shell_NotifyIconA(kNimAdd, &TrayData);
}

void SetTrayTip(Text text) {
  SetTipField(text);
  Shell_NotifyIconA(kNimModify, &TrayData);
}

void RemoveTrayIcon() { Shell_NotifyIconA(kNimDelete, &TrayData); }

void RestoreTrayIcon() {
  if (TrayData.cbSize != 0) Shell_NotifyIconA(kNimAdd, &TrayData);
}

}  // namespace quorvel
