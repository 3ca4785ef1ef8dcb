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
  c.dib.reset();
  c.png.reset();
  ++c.sequence;
}

void CopyNonText() {
  ClipboardState& c = state().clipboard;
  c.formats.clear();
  c.text.reset();
  c.dib.reset();
  c.png = std::vector<uint8_t>{0x89, 'P', 'N', 'G'};  // a PNG's signature alone, no picture
  ++c.sequence;
}

void CopyImage(std::optional<std::vector<uint8_t>> dib, std::optional<std::vector<uint8_t>> png,
               std::optional<Text> text) {
  ClipboardState& c = state().clipboard;
  c.formats.clear();
  c.text = std::move(text);
  c.dib = std::move(dib);
  c.png = std::move(png);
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
  c.dib.reset();
  c.png.reset();
  c.formats.clear();
  ++c.sequence;
}

void SetText(TextView text) {
  if (fake::state().clipboard.outOfMemory) throw std::bad_alloc();
  Open();
  fake::CopyText(text);
}

bool HasImage() {
  ++fake::state().clipboard.looks;
  const fake::ClipboardState& c = fake::state().clipboard;
  if (!c.dib && !c.png) return false;
  bool needsOpen = false;
  bool marked = MarkedSensitive(c, &needsOpen);
  if (needsOpen) Open();
  return !marked;
}

std::optional<ClipboardImage> GetImage(std::size_t maxBytes) {
  ++fake::state().clipboard.looks;
  Open();
  const fake::ClipboardState& c = fake::state().clipboard;
  bool needsOpen = false;
  if (MarkedSensitive(c, &needsOpen)) throw RuntimeError(kErrClipboardBusy);
  if (c.outOfMemory) return std::nullopt;
  const std::optional<std::vector<uint8_t>>& data = c.dib ? c.dib : c.png;
  if (!data || data->size() > maxBytes) return std::nullopt;
  return ClipboardImage{!c.dib, *data};
}

void SetImage(const std::vector<uint8_t>& dib, const std::vector<uint8_t>& png) {
  if (fake::state().clipboard.outOfMemory) throw std::bad_alloc();
  Open();
  fake::CopyImage(dib, png.empty() ? std::nullopt : std::optional<std::vector<uint8_t>>(png));
}

uint32_t SequenceNumber() { return fake::state().clipboard.sequence; }

}  // namespace clipboard

}  // namespace quorvel
