// Arbitrary texts through the path forms, over a small in-memory file system: nothing crashes,
// and each result keeps its form.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/errors.h"
#include "platform/fake/fake.h"
#include "startup/path_forms.h"

using namespace quorvel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = [] {
    fake::Reset();
    fake::state().files.AddFolder(u"C:\\Hidden Folder", 2);
    fake::state().files.AddFile(u"C:\\Hidden Folder\\A Long Name.exe");
    return true;
  }();
  (void)ready;
  fake::state().files.lookups.clear();
  Text text(reinterpret_cast<const char16_t*>(data), size / 2);

  Text withSlash = AddBackslash(text);
  Text trimmed = Trim(withSlash);
  if (trimmed.empty() || trimmed.back() != u'\\') std::abort();
  if (TrimAtNull(text).find(u'\0') != Text::npos) std::abort();
  Text upper = UpperTrim(text);
  if (upper != UpperTrim(upper)) std::abort();
  try {
    Text shortForm = ShortPathOf(text);
    if (shortForm.find(u'\0') != Text::npos) std::abort();
  } catch (const RuntimeError& e) {
    if (e.number() != kErrFileNotFound) std::abort();
  }
  try {
    Text longForm = LongPathOf(text);
    // The drive part of the working path (the text and a "\\") is carried through unchanged.
    if (!longForm.empty() && longForm.substr(0, 2) != (text + u"\\").substr(0, 2)) std::abort();
  } catch (const RuntimeError&) {
    // Errors of the lookup itself (a drive that is not ready) pass to the caller.
  }
  return 0;
}
