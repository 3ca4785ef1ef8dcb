#include "history/clipboard_watcher.h"

#include "history/history_host.h"
#include "history/history_list.h"
#include "history/image_settings.h"
#include "images/dib.h"
#include "images/image.h"
#include "images/png_header.h"
#include "platform/clipboard.h"
#include "platform/errors.h"

namespace quorvel {

namespace {
// Only the benchmark builds the program without the idle skip, to measure what it saves.
#ifdef QUORVEL_READ_EVERY_TICK
constexpr bool kSkipIdleTicks = false;
#else
constexpr bool kSkipIdleTicks = true;
#endif

// What the last tick that looked at the clipboard in full saw. While neither the clipboard nor
// the history has changed since, a tick would come to the same outcome, so it does nothing:
// no open, no read, no comparison, however long the text.
struct LastLook {
  bool complete = false;
  uint32_t sequence = 0;
  uint32_t historyChanges = 0;
};
LastLook g_lastLook;

// The clipboard content whose text was too large to read. Reading it again would fail again and
// cost as much each time, a hundred times a second; only a new content is worth a try.
struct GaveUp {
  bool any = false;
  uint32_t sequence = 0;
};
GaveUp g_gaveUp;

// The clipboard content that the user took out of the history by a command of the menu.
struct Ignored {
  bool any = false;
  uint32_t sequence = 0;
};
Ignored g_ignored;

// A packed DIB never needs more than its rows, its largest header and a full colour table, and
// a PNG is never let in beyond that either.
constexpr std::size_t kMaxDibBlock = kMaxDibPixelBytes + kDibV5Header + 4 * 256 + 12;

// How much of an offered image to copy, decided from the size it declares before a byte of it
// is copied or decoded: a PNG's width and height in its header, a DIB's header with its rows
// (within the block's real size). Only the DIB's own bytes are copied, never the block's slack.
std::size_t BytesToCopy(const clipboard::ImageOffer& offer, uint64_t maxDibBytes) {
  if (offer.isPng) {
    const std::optional<PngSize> size = ReadPngSize(offer.head, offer.headSize);
    if (!size || DibBytesOfPng(*size) > maxDibBytes) return 0;
    return offer.blockSize <= kMaxDibBlock ? offer.blockSize : 0;
  }
  const std::optional<DibLayout> d = CheckDibHead(offer.head, offer.headSize);
  if (!d || d->usedBytes() > offer.blockSize || d->usedBytes() > maxDibBytes) return 0;
  return d->usedBytes();
}

// The clipboard's image as the history keeps it, or nothing when the bytes are no image we
// take: a DIB that CheckDib refuses, a PNG that the system's decoder refuses, or either
// declaring more than the DIB limit.
std::optional<Image> ReadClipboardImage() {
  const uint64_t maxDibBytes = LimitImages ? uint64_t{ImageLimitK} * 1024 : kMaxDibBlock;
  std::optional<clipboard::ClipboardImage> got = clipboard::GetImage(
      [&](const clipboard::ImageOffer& offer) { return BytesToCopy(offer, maxDibBytes); });
  if (!got) return std::nullopt;
  if (!got->isPng) return Image::FromDib(std::move(got->bytes));
  return Image::FromPng(std::move(got->bytes), maxDibBytes);
}

// A tick that found no text: an image is recorded like a text, and the newest entry is checked
// while the clipboard holds its image. Anything else on the clipboard, an image refused by the
// limit or one that is no image at all, clears the check mark. Gives false when the clipboard
// could not be read and the next tick must look again.
bool LookAtImage(MenuItemArray& items, bool ignored) {
  bool complete = true;
  bool hasImage = false;
  if (RememberImages) complete = ResumeNext([&] { hasImage = clipboard::HasImage(); });
  std::optional<Image> image;
  if (hasImage) {
    const int error = ResumeNextError([&] { image = ReadClipboardImage(); });
    // Busy: nothing changes, as for a text that could not be read.
    if (error == kErrClipboardBusy) return false;
  }
  if (image && LimitImages && !WithinImageLimit(image->dibBytes(), ImageLimitK)) image.reset();
  if (!image) {
    ResumeNext([&] { items.SetChecked(ItemCount, false); });
    return complete;
  }
  bool same = false;
  ResumeNext([&] { same = items.ImageOf(ItemCount) && *items.ImageOf(ItemCount) == *image; });
  if (same) {
    ResumeNext([&] { items.SetChecked(ItemCount, true); });
  } else if (ignored) {
    ResumeNext([&] { items.SetChecked(ItemCount, false); });
  } else {
    AddImageToHistory(std::move(*image));
  }
  return complete;
}
}  // namespace

void ResetClipboardWatcher() {
  g_lastLook = LastLook{};
  g_gaveUp = GaveUp{};
  g_ignored = Ignored{};
}

void IgnoreClipboardUntilItChanges() {
  ResumeNext([] { g_ignored = Ignored{true, clipboard::SequenceNumber()}; });
}

bool WatcherSettled() {
  return g_lastLook.complete && g_lastLook.historyChanges == HistoryChanges;
}

// Resume-next: a step that fails is skipped; a failing test takes the branch its success would.
void Timer_Timer() {
  // Taken before the clipboard is looked at, so a change during this tick shows at the next.
  const uint32_t sequence = clipboard::SequenceNumber();
  const uint32_t historyChanges = HistoryChanges;
  if (kSkipIdleTicks && g_lastLook.complete && g_lastLook.sequence == sequence &&
      g_lastLook.historyChanges == historyChanges) {
    return;
  }
  bool complete = true;
  const bool ignored = g_ignored.any && g_ignored.sequence == sequence;

  MenuItemArray& items = HistoryItems();
  Text text;

  bool hasText = true;
  complete &= ResumeNext([&] { hasText = clipboard::HasText(); });
  if (!hasText) {
    complete &= LookAtImage(items, ignored);
  } else {
    // A failed read leaves the text empty: with entries nothing changes. A busy clipboard is
    // read again at the next tick, a text too large for memory only once.
    if (!(g_gaveUp.any && g_gaveUp.sequence == sequence)) {
      const int error = ResumeNextError([&] { text = clipboard::GetText(); });
      if (error == kErrOutOfMemory) {
        g_gaveUp = GaveUp{true, sequence};
      } else if (error != 0) {
        complete = false;
      }
    }

    // An image entry's empty tag equals no text: an empty text leaves its check mark alone.
    bool differs = true;
    ResumeNext([&] { differs = !(items.Tag(ItemCount) == text) && !text.empty(); });
    if (differs && ignored) {
      ResumeNext([&] { items.SetChecked(ItemCount, false); });
    } else if (differs) {
      AddToHistory(std::move(text));
    } else {
      bool equal = true;
      ResumeNext([&] { equal = items.Tag(ItemCount) == text && !items.ImageOf(ItemCount); });
      if (equal) ResumeNext([&] { items.SetChecked(ItemCount, true); });
    }
  }
  g_lastLook = LastLook{complete, sequence, historyChanges};
}

}  // namespace quorvel
