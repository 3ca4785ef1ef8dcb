#include "startup/run_key.h"

#include <optional>

#include "platform/app_location.h"
#include "platform/errors.h"
#include "platform/registry.h"
#include "startup/path_forms.h"
#include "startup/registry_value.h"

namespace quorvel {

namespace {

// A value that is one path in double quotes, with nothing but spaces behind the closing quote,
// is that path: the quotes are what keep Windows from trying each shorter prefix of a path with
// spaces at logon. Anything else, arguments after the path among them, is taken as it stands.
Text Unquoted(const Text& value) {
  if (value.size() < 2 || value.front() != u'"') return value;
  std::size_t close = value.find(u'"', 1);
  if (close == Text::npos || !Trim(TextView(value).substr(close + 1)).empty()) return value;
  return value.substr(1, close - 1);
}

// The form in which two paths are compared; nullopt when the path names nothing the system can
// shorten.
std::optional<Text> ComparisonForm(const Text& path) {
  std::optional<Text> form;
  ResumeNext([&] { form = UpperTrim(ShortPathOf(path)); });
  return form;
}

}  // namespace

Text OwnExePath() { return AddBackslash(app::Folder()) + app::ExeName() + u".EXE"; }

StartupState ReadStartupState() {
  RegValue v;
  {
    OpenRegKey key;
    RegOpenKeyExA(kHkeyCurrentUser, kRunKeyPath, 0, kKeyQueryValue, key.put());
    RegReadValue(key.get(), kRunValueName, v);
    key.Close();
  }
  // A number names no program, and Windows starts nothing for one: like an expandable text or
  // any other type, it is no registration of anything.
  const Text* text = std::get_if<Text>(&v);
  if (text == nullptr) return StartupNone;

  std::optional<Text> stored = ComparisonForm(Unquoted(*text));
  // Without a file of its own under the name it goes by, the program matches no value; and an
  // empty own form must not match an empty value.
  std::optional<Text> own = ComparisonForm(OwnExePath());
  if (stored && own && !own->empty() && *stored == *own) return StartupThisProgram;
  // A short form too long for its buffer comes back empty, and an empty form names nothing.
  const Text& compared = stored ? *stored : *text;
  return compared.empty() ? StartupNone : StartupOtherProgram;
}

void RegisterStartup() {
  Text content;
  // A drive that cannot be read while the long form is looked up writes nothing, as does a path
  // that has no long form: an empty value would read back as "not registered" while the user
  // believes it is.
  ResumeNext([&] { content = LongPathOf(OwnExePath()); });
  if (content.empty()) return;

  OpenRegKey key;
  RegOpenKeyExA(kHkeyCurrentUser, kRunKeyPath, 0, kKeySetValue, key.put());
  RegWriteValue(key.get(), kRunValueName, kRegSz, u"\"" + content + u"\"");
  key.Close();
}

void UnregisterStartup() {
  OpenRegKey key;
  // The right to set values is the right to delete them.
  RegOpenKeyExA(kHkeyCurrentUser, kRunKeyPath, 0, kKeySetValue, key.put());
  RegDeleteValueA(key.get(), ToAnsi(kRunValueName).c_str());
  key.Close();
}

}  // namespace quorvel
