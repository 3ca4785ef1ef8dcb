#pragma once
// The program's beginning and end, and its two settings.

#include <cstdint>

#include "history/settings_names.h"
#include "platform/text.h"

namespace quorvel {

constexpr char16_t kClearClipboardKey[] = u"Clear Clipboard";
constexpr char16_t kSavePowerKey[] = u"Save Power";

void StartUp();
[[noreturn]] void ShutDown();

// The maximum that a stored "Max Items" text gives: its value as a 16-bit integer, or the
// default 25 when that overflows or lies outside 1 to 100.
int16_t MaxItemsFromSetting(TextView stored);

}  // namespace quorvel
