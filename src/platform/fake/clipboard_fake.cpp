#include <new>
#include <stdexcept>

#include "platform/clipboard.h"
#include "platform/errors.h"
#include "platform/fake/fake.h"

namespace quorvel {
namespace fake {

void CopyText(TextView text) {
  ClipboardState& c = state().clipboard;
  c.formats.clear();
  c.text = Text(text);
  ++c.sequence;
}

void CopyNonText() {
  ClipboardState& c = state().clipboard;
  c.formats = {{"PNG", std::nullopt}};
  c.text.reset();
  ++c.sequence;
}

void MarkClipboard(const std::string& format, std::optional<uint32_t> dword) {
  state().clipboard.formats[format] = dword;
  ++state().clipboard.sequence;
}

void ChangeClipboard() { ++state().clipboard.sequence; }

}  // namespace fake

namespace clipboard {
namespace {
bool MarkedSensitive(const fake::ClipboardState& c, bool* needsOpen) {
  for (const char* name : {"Clipboard Viewer Ignore", "ExcludeClipboardContentFromMonitorProcessing"}) {
    if (c.formats.count(name)) return true;
  }
  for (const char* name : {"CanIncludeInClipboardHistory", "CanUploadToCloudClipboard"}) {
    auto it = c.formats.find(name);
    if (it == c.formats.end()) continue;
    *needsOpen = true;
    if (it->second.has_value() && *it->second == 0) return true;
  }
  return false;
}

void Open() {
  fake::ClipboardState& c = fake::state().clipboard;
  ++c.opens;
  if (c.busy) throw RuntimeError(kErrClipboardBusy);
}
}  // namespace

bool HasText() {
  ++fake::state().clipboard.looks;
  if (fake::state().clipboard.faulty) throw std::logic_error("a fault in the clipboard's code");
  const fake::ClipboardState& c = fake::state().clipboard;
  if (!c.text.has_value()) return false;
  bool needsOpen = false;
  bool marked = MarkedSensitive(c, &needsOpen);
  if (needsOpen) Open();  // the DWORD markers' data can only be read with the clipboard open
  return !marked;
}

Text GetText() {
  ++fake::state().clipboard.looks;
  Open();
  const fake::ClipboardState& c = fake::state().clipboard;
  bool needsOpen = false;
  if (MarkedSensitive(c, &needsOpen)) throw RuntimeError(kErrClipboardBusy);
  if (c.text && c.dataLost) throw RuntimeError(kErrClipboardBusy);
  if (c.outOfMemory) throw std::bad_alloc();
  return c.text.value_or(Text());
}

void Clear() {
  Open();
  fake::ClipboardState& c = fake::state().clipboard;
  c.text.reset();
  c.formats.clear();
  ++c.sequence;
}

void SetText(TextView text) {
  if (fake::state().clipboard.outOfMemory) throw std::bad_alloc();
  Open();
  fake::CopyText(text);
}

uint32_t SequenceNumber() { return fake::state().clipboard.sequence; }

}  // namespace clipboard

}  // namespace quorvel
