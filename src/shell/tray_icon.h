#pragma once
// The notification-area icon: its one record, and adding it, changing its tip, removing it.

#include <array>

#include "platform/text.h"
#include "platform/tray.h"

namespace quorvel {

extern NotifyIconDataW TrayData;

constexpr char16_t kProductName[] = u"Quorvel";

void AddTrayIcon();
void SetTrayTip(Text text);
void RemoveTrayIcon();
// A balloon from the icon, in a record of its own: the icon's record and tip stay as they are.
// True when the shell took it.
bool ShowTrayBalloon(TextView title, TextView text);
// Adds the icon again with the current record, tip included, and the host window's icon as it is
// now, after the shell restarted.
void RestoreTrayIcon();
// Sends the host window's new icon with the record, after the taskbar's colours changed.
void TrayIcon_Changed();

// The tip field: the text and one NUL, left-aligned, blanks after it; cut to the field's 64
// characters, so a text of 64 or more leaves no NUL.
std::array<char16_t, 64> TipField(TextView text);

}  // namespace quorvel
