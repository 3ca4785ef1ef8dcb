#include "platform/errors.h"
#include "platform/fake/fake.h"
#include "platform/registry.h"
#include "platform/settings.h"

// As on Windows, the settings are REG_SZ values in the registry, where the program's registry
// calls and the tests see them too. The fake registry keeps texts in its code page (Latin-1), so
// a character outside it comes back as "?" here where Windows keeps it.

namespace quorvel {

namespace fake {
std::string SettingsKeyPath(TextView application, TextView section) {
  return "Software\\" + ToAnsi(application) + "\\" + ToAnsi(section);
}
}  // namespace fake

Text GetSetting(TextView application, TextView section, TextView key, TextView fallback) {
  const fake::Registry& registry = fake::state().registry;
  std::string path = fake::SettingsKeyPath(application, section);
  if (registry.openFails.count(path) != 0) return Text(fallback);
  const fake::StoredValue* value = registry.Get(path, ToAnsi(key));
  if (value == nullptr || value->type != kRegSz) return Text(fallback);
  // A value stored without its NUL by another program reads whole; a stored NUL ends it.
  return FromAnsi(value->data.substr(0, value->data.find('\0')));
}

void SaveSetting(TextView application, TextView section, TextView key, TextView value) {
  fake::Registry& registry = fake::state().registry;
  std::string path = fake::SettingsKeyPath(application, section);
  if (registry.openFails.count(path) != 0 || registry.setFails) {
    throw RuntimeError(kErrPathFileAccess);
  }
  registry.Set(path, ToAnsi(key), kRegSz, ToAnsi(value) + '\0');
  fake::state().events.push_back("saved " + ToUtf8(key));
}

}  // namespace quorvel
