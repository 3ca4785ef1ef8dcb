#include "shell/tray_icon.h"

#include <algorithm>

#include "shell/frm_main.h"

namespace quorvel {

NotifyIconDataW TrayData = {};

std::array<char16_t, 64> TipField(TextView text) {
  std::array<char16_t, 64> field;
  field.fill(u' ');
  const std::size_t length = std::min(text.size(), field.size());
  for (std::size_t i = 0; i < length; ++i) field[i] = text[i];
  if (length < field.size()) field[length] = u'\0';
  return field;
}

namespace {
void SetTipField(TextView text) {
  std::array<char16_t, 64> field = TipField(text);
  std::copy(field.begin(), field.end(), TrayData.szTip);
}
}  // namespace

void AddTrayIcon() {
  TrayData.cbSize = sizeof(NotifyIconDataW);
  // This first reference creates the host window when start-up has not done so yet.
  TrayData.hWnd = frmMain().window.PicHookHandle();
  TrayData.uID = 1;
  TrayData.uFlags = kNifMessage | kNifIcon | kNifTip;
  TrayData.uCallbackMessage = kWmMouseMove;
  TrayData.hIcon = frmMain().window.IconHandle();
  SetTipField(kProductName);
  Shell_NotifyIconW(kNimAdd, &TrayData);
}

void SetTrayTip(Text text) {
  SetTipField(text);
  Shell_NotifyIconW(kNimModify, &TrayData);
}

bool ShowTrayBalloon(TextView title, TextView text) {
  NotifyIconInfoW balloon = {};
  balloon.cbSize = sizeof(NotifyIconInfoW);
  balloon.hWnd = TrayData.hWnd;
  balloon.uID = TrayData.uID;
  balloon.uFlags = kNifInfo;
  // Cut to the fields, each keeping its NUL.
  std::copy_n(text.begin(), std::min(text.size(), std::size(balloon.szInfo) - 1), balloon.szInfo);
  std::copy_n(title.begin(), std::min(title.size(), std::size(balloon.szInfoTitle) - 1),
              balloon.szInfoTitle);
  balloon.dwInfoFlags = kNiifUser | kNiifLargeIcon | kNiifRespectQuietTime;
  balloon.hBalloonIcon = frmMain().window.BalloonIconHandle();
  return Shell_NotifyIconW(kNimModify, &balloon) != 0;
}

void RemoveTrayIcon() { Shell_NotifyIconW(kNimDelete, &TrayData); }

void RestoreTrayIcon() {
  if (TrayData.cbSize == 0) return;
  TrayData.hIcon = frmMain().window.IconHandle();
  Shell_NotifyIconW(kNimAdd, &TrayData);
}

void TrayIcon_Changed() {
  if (TrayData.cbSize == 0) return;
  TrayData.hIcon = frmMain().window.IconHandle();
  Shell_NotifyIconW(kNimModify, &TrayData);
}

}  // namespace quorvel
