#include <windows.h>

#include <cstring>
#include <new>
#include <optional>
#include <vector>

#include "platform/clipboard.h"
#include "platform/clipboard_steps.h"
#include "platform/errors.h"
#include "platform/win32/handles.h"

namespace quorvel::clipboard {
namespace {

// Setting data needs an owner window; a message-only one serves, whatever else exists.
HWND OwnerWindow() {
  static win32::OwnedWindow owner = [] {
    WNDCLASSW wc = {};
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = win32::Instance();
    wc.lpszClassName = L"QuorvelClipboardOwner";
    RegisterClassW(&wc);
    return win32::OwnedWindow(CreateWindowExW(0, wc.lpszClassName, L"", 0, 0, 0, 0, 0,
                                              HWND_MESSAGE, nullptr, wc.hInstance, nullptr));
  }();
  return owner.get();
}

// The clipboard held open, for as short a time as possible.
class ClipboardLock {
 public:
  // `tries` opens, 10 ms apart: another program's open lasts a few milliseconds at most.
  explicit ClipboardLock(int tries) {
    for (int i = 0; i < tries; ++i) {
      if (OpenClipboard(OwnerWindow())) {
        open_ = true;
        return;
      }
      if (i + 1 < tries) Sleep(10);
    }
    throw RuntimeError(kErrClipboardBusy);
  }
  ~ClipboardLock() {
    if (open_) CloseClipboard();
  }
  ClipboardLock(const ClipboardLock&) = delete;
  ClipboardLock& operator=(const ClipboardLock&) = delete;

 private:
  bool open_ = false;
};

constexpr int kReadTries = 1;
constexpr int kWriteTries = 10;

UINT Format(const wchar_t* name) { return RegisterClipboardFormatW(name); }

// Markers that password managers and Windows put beside sensitive text. The first two mark by
// their presence; the last two by a DWORD 0 as their data, which needs the clipboard open.
bool PresenceMarked() {
  static const UINT viewerIgnore = Format(L"Clipboard Viewer Ignore");
  static const UINT exclude = Format(L"ExcludeClipboardContentFromMonitorProcessing");
  return IsClipboardFormatAvailable(viewerIgnore) || IsClipboardFormatAvailable(exclude);
}

bool HasDwordMarkers() {
  static const UINT history = Format(L"CanIncludeInClipboardHistory");
  static const UINT cloud = Format(L"CanUploadToCloudClipboard");
  return IsClipboardFormatAvailable(history) || IsClipboardFormatAvailable(cloud);
}

// With the clipboard open.
bool DwordMarked() {
  for (const wchar_t* name : {L"CanIncludeInClipboardHistory", L"CanUploadToCloudClipboard"}) {
    HANDLE data = GetClipboardData(Format(name));
    if (data == nullptr) continue;
    const void* p = GlobalLock(data);
    if (p == nullptr) continue;
    DWORD value = 1;
    if (GlobalSize(data) >= sizeof(DWORD)) std::memcpy(&value, p, sizeof(DWORD));
    GlobalUnlock(data);
    if (value == 0) return true;
  }
  return false;
}

}  // namespace

bool HasText() {
  if (!IsClipboardFormatAvailable(CF_UNICODETEXT) || PresenceMarked()) return false;
  if (!HasDwordMarkers()) return true;
  ClipboardLock lock(kReadTries);
  return !DwordMarked();
}

Text GetText() {
  Text text;
  ClipboardLock lock(kReadTries);
  // The markers are checked again under the lock: the content may have changed since HasText.
  if (PresenceMarked() || DwordMarked()) throw RuntimeError(kErrClipboardBusy);
  // Text on offer whose data cannot be had fails like a busy clipboard, so the next tick tries
  // again; an empty text here would look final until the clipboard changes. The system copies
  // another program's text into our memory first: a null handle for want of memory is a text
  // too large to read.
  SetLastError(ERROR_SUCCESS);
  HANDLE data = GetClipboardData(CF_UNICODETEXT);
  if (data == nullptr) {
    DWORD error = GetLastError();
    bool noMemory = error == ERROR_NOT_ENOUGH_MEMORY || error == ERROR_OUTOFMEMORY;
    throw RuntimeError(noMemory ? kErrOutOfMemory : kErrClipboardBusy);
  }
  const auto* chars = static_cast<const char16_t*>(GlobalLock(data));
  if (chars == nullptr) throw RuntimeError(kErrClipboardBusy);
  // The data ends at its NUL, within the memory block whatever another program put there.
  std::size_t capacity = GlobalSize(data) / sizeof(char16_t);
  std::size_t length = 0;
  while (length < capacity && chars[length] != u'\0') ++length;
  try {
    text.assign(chars, length);
  } catch (const std::bad_alloc&) {
    GlobalUnlock(data);
    throw RuntimeError(kErrOutOfMemory);
  }
  GlobalUnlock(data);
  return text;
}

void Clear() {
  ClipboardLock lock(kWriteTries);
  EmptyClipboard();
}

namespace {
UINT PngFormat() {
  static const UINT png = Format(L"PNG");
  return png;
}

// The first `ask(offer)` bytes of a clipboard block, or nothing when it asks for none, for more
// than the block holds, or for more than memory allows.
std::optional<std::vector<uint8_t>> CopyBlock(HANDLE data, bool isPng, const ImageSizer& ask) {
  // GlobalSize is the block's real size, whatever a header inside it claims.
  const SIZE_T size = GlobalSize(data);
  if (size == 0) return std::nullopt;
  const auto* bytes = static_cast<const uint8_t*>(GlobalLock(data));
  if (bytes == nullptr) return std::nullopt;
  std::optional<std::vector<uint8_t>> copy;
  try {
    const std::size_t wanted =
        ask(ImageOffer{isPng, size, bytes, size < kImageHeadBytes ? size : kImageHeadBytes});
    if (wanted != 0 && wanted <= size) copy.emplace(bytes, bytes + wanted);
  } catch (const std::bad_alloc&) {
    copy.reset();  // an image that cannot be held is skipped
  }
  GlobalUnlock(data);
  return copy;
}

}  // namespace

bool HasImage() {
  // CF_DIB is on offer also when another program put CF_BITMAP or CF_DIBV5: the system makes it.
  if (!IsClipboardFormatAvailable(CF_DIB) && !IsClipboardFormatAvailable(PngFormat())) {
    return false;
  }
  if (PresenceMarked()) return false;
  if (!HasDwordMarkers()) return true;
  ClipboardLock lock(kReadTries);
  return !DwordMarked();
}

std::optional<ClipboardImage> GetImage(const ImageSizer& bytesToCopy) {
  ClipboardLock lock(kReadTries);
  if (PresenceMarked() || DwordMarked()) throw RuntimeError(kErrClipboardBusy);
  const bool isPng = IsClipboardFormatAvailable(PngFormat());
  if (!isPng && !IsClipboardFormatAvailable(CF_DIB)) return std::nullopt;
  SetLastError(ERROR_SUCCESS);
  HANDLE data = GetClipboardData(isPng ? PngFormat() : CF_DIB);
  if (data == nullptr) {
    const DWORD error = GetLastError();
    if (error == ERROR_NOT_ENOUGH_MEMORY || error == ERROR_OUTOFMEMORY) return std::nullopt;
    throw RuntimeError(kErrClipboardBusy);
  }
  std::optional<std::vector<uint8_t>> bytes = CopyBlock(data, isPng, bytesToCopy);
  if (!bytes) return std::nullopt;
  return ClipboardImage{isPng, std::move(*bytes)};
}

uint32_t SequenceNumber() { return GetClipboardSequenceNumber(); }

}  // namespace quorvel::clipboard

namespace quorvel::clipboard::steps {
namespace {
HGLOBAL ToGlobal(Block block) { return reinterpret_cast<HGLOBAL>(block); }

struct FormatName {
  Format format;
  const wchar_t* name;  // nullptr for the standard formats
};
constexpr FormatName kFormats[] = {
    {Format::kText, nullptr},
    {Format::kDib, nullptr},
    {Format::kPng, L"PNG"},
    {Format::kViewerIgnore, L"Clipboard Viewer Ignore"},
    {Format::kExcludeFromMonitor, L"ExcludeClipboardContentFromMonitorProcessing"},
    {Format::kCanIncludeInHistory, L"CanIncludeInClipboardHistory"},
    {Format::kCanUploadToCloud, L"CanUploadToCloudClipboard"},
};

UINT SystemFormat(Format format) {
  if (format == Format::kText) return CF_UNICODETEXT;
  if (format == Format::kDib) return CF_DIB;
  for (const FormatName& f : kFormats) {
    if (f.format == format) return RegisterClipboardFormatW(f.name);
  }
  return 0;
}
}  // namespace

Block Prepare(const void* bytes, std::size_t size, std::size_t zeros) {
  // A block of 0 bytes is no data to the clipboard: the markers by presence get one zero byte.
  const std::size_t total = size + zeros == 0 ? 1 : size + zeros;
  win32::OwnedGlobal memory(GlobalAlloc(GMEM_MOVEABLE, total));
  if (!memory) return 0;
  auto* p = static_cast<uint8_t*>(GlobalLock(memory.get()));
  if (p == nullptr) return 0;
  if (size > 0) std::memcpy(p, bytes, size);
  std::memset(p + size, 0, total - size);
  GlobalUnlock(memory.get());
  return reinterpret_cast<Block>(memory.release());
}

void Free(Block block) {
  if (block != 0) GlobalFree(ToGlobal(block));
}

bool Open() {
  // Another program's open lasts a few milliseconds at most.
  for (int i = 0; i < kWriteTries; ++i) {
    if (OpenClipboard(OwnerWindow())) return true;
    if (i + 1 < kWriteTries) Sleep(10);
  }
  return false;
}

void Close() { CloseClipboard(); }

bool Empty() { return EmptyClipboard() != FALSE; }

bool Set(Format format, Block block) {
  return SetClipboardData(SystemFormat(format), ToGlobal(block)) != nullptr;
}

std::vector<std::pair<Format, Block>> Snapshot() {
  std::vector<std::pair<Format, Block>> copies;
  for (const FormatName& f : kFormats) {
    const UINT format = SystemFormat(f.format);
    if (!IsClipboardFormatAvailable(format)) continue;
    // The watcher has read the text (and an image) already at its tick, so the system holds
    // the data rendered: this is a copy in memory, not a new request to its owner.
    HANDLE data = GetClipboardData(format);
    const void* p = data != nullptr ? GlobalLock(data) : nullptr;
    Block copy = 0;
    if (p != nullptr) {
      copy = Prepare(p, GlobalSize(data));
      GlobalUnlock(data);
    } else if (f.name != nullptr && f.format != Format::kPng) {
      // A marker whose data cannot be had still marks by its presence: it must come back, or
      // the watcher would record the sensitive text it guards.
      copy = Prepare(nullptr, 0);
    }
    if (copy != 0) copies.emplace_back(f.format, copy);
  }
  return copies;
}

}  // namespace quorvel::clipboard::steps
