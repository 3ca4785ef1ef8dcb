#pragma once
// The system clipboard: texts, and images as other programs put them there. The program works
// in 16-bit texts, so the Unicode text format is read and written; Windows converts for
// programs that use the older 8-bit format.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "platform/text.h"

namespace quorvel::clipboard {

// True when the clipboard offers text that we may read. A clipboard marked as sensitive (by a
// password manager, or by Windows itself) offers none: its text never enters the history.
bool HasText();

// The clipboard's text; the empty text for an empty one. Tries once and fails with
// kErrClipboardBusy while another program holds the clipboard open, and also when text is on
// offer but its data cannot be had: the poll reads again at its next tick anyway, and waiting
// here would stall the program's only thread. Fails with kErrOutOfMemory for a text too large
// for the memory left.
Text GetText();

// Empties the clipboard; a busy clipboard is retried for about 100 ms before this fails with
// kErrClipboardBusy.
void Clear();
// Replaces the clipboard's content by one text. True when the clipboard now holds it; false when
// it could not be put there (the clipboard busy for about 100 ms, memory or a call refused), and
// the clipboard then holds what it held before.
bool SetText(TextView text);

// True when the clipboard offers an image (CF_DIB, which the system also makes from CF_BITMAP and
// CF_DIBV5, or the registered format "PNG") that no sensitive marker keeps from us.
bool HasImage();

// An image's bytes as another program left them: nothing in them is checked yet.
struct ClipboardImage {
  bool isPng = false;  // the "PNG" format's bytes; otherwise a packed DIB
  std::vector<uint8_t> bytes;
};

// What the clipboard offers as an image, seen before any of it is copied.
struct ImageOffer {
  bool isPng = false;
  std::size_t blockSize = 0;      // the clipboard block's real size
  const uint8_t* head = nullptr;  // its first headSize bytes, valid during the call only
  std::size_t headSize = 0;       // the block's size, at most kImageHeadBytes
};
// Enough for any DIB's header, masks and colour table, and for a PNG's size.
constexpr std::size_t kImageHeadBytes = 2048;

// How many bytes from the start of the offered block to copy; 0 for none.
using ImageSizer = std::function<std::size_t(const ImageOffer&)>;

// The clipboard's image: "PNG" when it is there (a program that offers both gives its alpha
// there, and it is compressed already), otherwise CF_DIB. Nothing when neither can be had, when
// `bytesToCopy` answers 0 or more than the block holds (nothing is copied), or when memory for
// the copy runs out. Tries once and fails with kErrClipboardBusy as GetText does.
std::optional<ClipboardImage> GetImage(const ImageSizer& bytesToCopy);

// Replaces the clipboard's content by an image: the DIB as CF_DIB, and the PNG bytes as "PNG"
// when there are any. Reports as SetText does; both formats or neither.
bool SetImage(const std::vector<uint8_t>& dib, const std::vector<uint8_t>& png);

// Rises with every change of the clipboard's content; reading it opens nothing.
uint32_t SequenceNumber();

}  // namespace quorvel::clipboard
