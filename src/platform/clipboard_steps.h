#pragma once
// The single calls a restore is made of, one set per backend (clipboard_win32.cpp,
// clipboard_fake.cpp), so that the order in which clipboard.cpp makes them and what it does when
// one of them is refused run the same on both.

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace quorvel::clipboard::steps {

// The formats a restore writes, and the markers it keeps when it puts back what was there.
enum class Format : uint8_t {
  kText,  // CF_UNICODETEXT
  kDib,   // CF_DIB
  kPng,   // the registered "PNG"
  kViewerIgnore,
  kExcludeFromMonitor,
  kCanIncludeInHistory,
  kCanUploadToCloud,
};

// A block of the system's movable memory; 0 for none.
using Block = uintptr_t;

// A new block holding `size` bytes and `zeros` zero bytes after them: allocated, locked, filled
// and unlocked. 0, with nothing left allocated, when the allocation or the lock is refused.
Block Prepare(const void* bytes, std::size_t size, std::size_t zeros = 0);
void Free(Block block);
// Opens the clipboard, retried for about 100 ms while another program holds it.
bool Open();
void Close();
bool Empty();
// True when the clipboard took the block; it owns the block from then on.
bool Set(Format format, Block block);
// With the clipboard open: copies of its data in the formats above, to put back should the
// restore fail half-way. What cannot be copied is left out.
std::vector<std::pair<Format, Block>> Snapshot();

}  // namespace quorvel::clipboard::steps
