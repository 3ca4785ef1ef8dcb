#pragma once
// The system clipboard, text only. The program works in 16-bit texts, so the Unicode text format
// is read and written; Windows converts for programs that use the older 8-bit format.

#include <cstdint>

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

// Empty the clipboard / replace its content by one text. A busy clipboard is retried for about
// 100 ms before these fail with kErrClipboardBusy.
void Clear();
void SetText(TextView text);

// Rises with every change of the clipboard's content; reading it opens nothing.
uint32_t SequenceNumber();

}  // namespace quorvel::clipboard
