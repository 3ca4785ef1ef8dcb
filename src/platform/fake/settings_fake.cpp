#include "platform/errors.h"
#include "platform/fake/fake.h"
#include "platform/settings.h"

namespace quorvel {

namespace {
std::u16string Path(TextView application, TextView section) {
  return Text(application) + u"\\" + Text(section);
}
}  // namespace

Text GetSetting(TextView application, TextView section, TextView key, TextView fallback) {
  const auto& settings = fake::state().settings;
  auto it = settings.find({Path(application, section), Text(key)});
  return it == settings.end() ? Text(fallback) : it->second;
}

void SaveSetting(TextView application, TextView section, TextView key, TextView value) {
  if (fake::state().settingsReadOnly) throw RuntimeError(kErrPathFileAccess);
  fake::state().settings[{Path(application, section), Text(key)}] = Text(value);
}

}  // namespace quorvel
