#pragma once
// The per-user settings store, addressed by application, section and key; every value is a text.
// On Windows it is the registry, HKEY_CURRENT_USER\Software\<application>\<section>, REG_SZ
// values, where administrators look for per-user settings.

#include "platform/text.h"

namespace quorvel {

// The stored text, or `fallback` when the application, section or key does not exist (or the
// value is no text).
Text GetSetting(TextView application, TextView section, TextView key, TextView fallback);
// Stores the text, creating the key when it is missing. Fails with a run-time error when the
// store cannot be written.
void SaveSetting(TextView application, TextView section, TextView key, TextView value);

}  // namespace quorvel
