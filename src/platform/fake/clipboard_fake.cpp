/*
 * Plays the system clipboard in memory for tests. The fake functions are another program's
 * actions: each changes the shared ClipboardState, bumps its sequence and queues a listener
 * notice. The clipboard functions read that state as the program sees it, counting each look and
 * each attempt to open. The steps functions write it in the single calls a restore is made of,
 * each refusable by the script, with prepared blocks kept by handle until Set takes or Free drops
 * them.
 */
#include <algorithm>
#include <new>
#include <stdexcept>

#include <cstring>

#include "platform/clipboard.h"
#include "platform/clipboard_steps.h"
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
  NoteClipboardChange();
}

void CopyNonText() {
  ClipboardState& c = state().clipboard;
  c.formats.clear();
  c.text.reset();
  c.dib.reset();
  c.png = std::vector<uint8_t>{0x89, 'P', 'N', 'G'};  // a PNG's signature alone, no picture
  ++c.sequence;
  NoteClipboardChange();
}

void CopyImage(std::optional<std::vector<uint8_t>> dib, std::optional<std::vector<uint8_t>> png,
               std::optional<Text> text) {
  ClipboardState& c = state().clipboard;
  c.formats.clear();
  c.text = std::move(text);
  c.dib = std::move(dib);
  c.png = std::move(png);
  ++c.sequence;
  NoteClipboardChange();
}

// Adds or replaces one named format beside the content already there without emptying it; a DWORD
// of 0 on a history or cloud marker makes that content sensitive.
void MarkClipboard(const std::string& format, std::optional<uint32_t> dword) {
  state().clipboard.formats[format] = dword;
  ++state().clipboard.sequence;
  NoteClipboardChange();
}

void ChangeClipboard() {
  ++state().clipboard.sequence;
  NoteClipboardChange();
}

}  // namespace fake

namespace clipboard {
namespace {
// The two name-only markers count by their presence alone. The two DWORD markers set needsOpen
// when present and count only with a DWORD of 0; with 1 or no data the loop goes on. Example:
// "CanUploadToCloudClipboard" with 0 gives true.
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

// Counts every attempt, failed ones too, and throws at once instead of waiting, as the read paths
// try once.
void Open() {
  fake::ClipboardState& c = fake::state().clipboard;
  ++c.opens;
  if (c.busy) throw RuntimeError(kErrClipboardBusy);
}
}  // namespace

bool HasText() {
  ++fake::state().clipboard.looks;
  // A logic_error, unlike a RuntimeError or bad_alloc, passes through ResumeNext and reaches the
  // unhandled-error path.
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
  // Sensitive content is refused as a busy clipboard would be, so its text is never returned and
  // the next poll just tries again.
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
  fake::NoteClipboardChange();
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

std::optional<ClipboardImage> GetImage(const ImageSizer& bytesToCopy) {
  ++fake::state().clipboard.looks;
  Open();
  fake::ClipboardState& c = fake::state().clipboard;
  bool needsOpen = false;
  if (MarkedSensitive(c, &needsOpen)) throw RuntimeError(kErrClipboardBusy);
  if (c.outOfMemory) return std::nullopt;
  // PNG is chosen whenever it is present, even beside a DIB; the offer shows at most its first
  // 2048 bytes.
  const bool isPng = c.png.has_value();
  const std::optional<std::vector<uint8_t>>& data = isPng ? c.png : c.dib;
  if (!data || data->empty()) return std::nullopt;
  const std::size_t wanted = bytesToCopy(ImageOffer{
      isPng, data->size(), data->data(), std::min(data->size(), kImageHeadBytes)});
  // Checked after the sizer answers, so a refusal copies nothing; a sizer asking 40 of a 100-byte
  // DIB adds 40 to imageBytesCopied.
  if (wanted == 0 || wanted > data->size()) return std::nullopt;
  c.imageBytesCopied += wanted;
  return ClipboardImage{isPng, std::vector<uint8_t>(data->begin(), data->begin() + wanted)};
}

uint32_t SequenceNumber() { return fake::state().clipboard.sequence; }

}  // namespace clipboard

}  // namespace quorvel

namespace quorvel::clipboard::steps {
namespace {
fake::ClipboardState& C() { return fake::state().clipboard; }
// The sequence at the last Open, which Close compares to decide whether a change is announced.
uint32_t sequenceAtOpen = 0;
bool Refused(fake::ClipboardStep step) { return C().refuses == step; }

constexpr std::pair<Format, const char*> kMarkers[] = {
    {Format::kViewerIgnore, "Clipboard Viewer Ignore"},
    {Format::kExcludeFromMonitor, "ExcludeClipboardContentFromMonitorProcessing"},
    {Format::kCanIncludeInHistory, "CanIncludeInClipboardHistory"},
    {Format::kCanUploadToCloud, "CanUploadToCloudClipboard"},
};

std::vector<uint8_t> BytesOf(const void* p, std::size_t size) {
  const auto* b = static_cast<const uint8_t*>(p);
  return std::vector<uint8_t>(b, b + size);
}
}  // namespace

// Handles count up from 1, keeping 0 for no block; 4 bytes with 2 zeros give a 6-byte block.
Block Prepare(const void* bytes, std::size_t size, std::size_t zeros) {
  if (C().outOfMemory || Refused(fake::ClipboardStep::kAlloc) ||
      Refused(fake::ClipboardStep::kLock)) {
    return 0;
  }
  std::vector<uint8_t> data = size > 0 ? BytesOf(bytes, size) : std::vector<uint8_t>();
  data.resize(size + zeros, 0);
  Block block = C().nextBlock++;
  C().blocks[block] = std::move(data);
  return block;
}

void Free(Block block) { C().blocks.erase(block); }

bool Open() {
  ++C().opens;
  if (C().busy || Refused(fake::ClipboardStep::kOpen)) return false;
  C().open = true;
  sequenceAtOpen = C().sequence;
  return true;
}

void Close() {
  C().open = false;
  // As on Windows, listeners hear of a change when the clipboard is closed again.
  if (C().sequence != sequenceAtOpen) fake::NoteClipboardChange();
}

// Bumps the sequence itself, so a restore that empties the clipboard is announced at Close.
bool Empty() {
  if (!C().open || Refused(fake::ClipboardStep::kEmpty)) return false;
  fake::ClipboardState& c = C();
  c.text.reset();
  c.dib.reset();
  c.png.reset();
  c.formats.clear();
  ++c.sequence;
  return true;
}

bool Set(Format format, Block block) {
  fake::ClipboardState& c = C();
  // Counted before any check, so refusedSet indexes every Set call, refused or closed ones too: 1
  // refuses the second.
  const int call = c.sets++;
  if (!c.open || (Refused(fake::ClipboardStep::kSet) && call == c.refusedSet)) return false;
  auto it = c.blocks.find(block);
  // A refused Set leaves the block in blocks for the caller to free; a taken one is moved out, as
  // the clipboard owns it from then on.
  if (it == c.blocks.end()) return false;
  std::vector<uint8_t> data = std::move(it->second);
  c.blocks.erase(it);
  switch (format) {
    case Format::kText: {
      // Two bytes per character, cut at the first zero: 6 bytes holding "ab" and a zero give "ab";
      // with no zero, the whole is kept.
      Text text(data.size() / 2, u'\0');
      std::memcpy(text.data(), data.data(), text.size() * 2);
      c.text = text.substr(0, text.find(u'\0'));
      break;
    }
    case Format::kDib: c.dib = std::move(data); break;
    case Format::kPng: c.png = std::move(data); break;
    default:
      for (const auto& [f, name] : kMarkers) {
        if (f != format) continue;
        std::optional<uint32_t> dword;
        // Fewer than 4 bytes mean a marker with no DWORD, which is how Snapshot writes one, so it
        // comes back as it was.
        if (data.size() >= 4) {
          uint32_t v = 0;
          std::memcpy(&v, data.data(), 4);
          dword = v;
        }
        c.formats[name] = dword;
      }
  }
  return true;
}

std::vector<std::pair<Format, Block>> Snapshot() {
  const fake::ClipboardState& c = C();
  std::vector<std::pair<Format, Block>> copies;
  auto keep = [&](Format format, const std::vector<uint8_t>& bytes) {
    if (Block b = Prepare(bytes.data(), bytes.size())) copies.emplace_back(format, b);
  };
  if (c.text) {
    // One character longer than the text and left zero, so Set stops there when the copy is put
    // back.
    std::vector<uint8_t> bytes((c.text->size() + 1) * 2, 0);
    std::memcpy(bytes.data(), c.text->data(), c.text->size() * 2);
    keep(Format::kText, bytes);
  }
  if (c.dib) keep(Format::kDib, *c.dib);
  if (c.png) keep(Format::kPng, *c.png);
  for (const auto& [format, name] : kMarkers) {
    auto it = c.formats.find(name);
    if (it == c.formats.end()) continue;
    std::vector<uint8_t> bytes(1, 0);
    if (it->second) {
      bytes.resize(4);
      std::memcpy(bytes.data(), &*it->second, 4);
    }
    keep(format, bytes);
  }
  return copies;
}

}  // namespace quorvel::clipboard::steps
