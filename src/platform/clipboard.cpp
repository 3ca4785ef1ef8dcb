#include <utility>
#include <vector>

#include "platform/clipboard.h"
#include "platform/clipboard_steps.h"

namespace quorvel::clipboard {

namespace {
using steps::Block;
using steps::Format;

struct Piece {
  Format format;
  const void* bytes;
  std::size_t size;
  std::size_t zeros;
};

void FreeAll(const std::vector<std::pair<Format, Block>>& blocks) {
  for (const auto& [format, block] : blocks) steps::Free(block);
}

// The clipboard opened once, emptied, and each format set, every call checked. The data is copied
// into the system's memory before the clipboard is opened, so a refused allocation touches
// nothing and the open stays short. Should a format be refused after the clipboard was emptied,
// what it held before is put back from a copy taken just before: a failed restore never leaves
// the clipboard empty on this program's account.
bool Put(const std::vector<Piece>& pieces) {
  std::vector<std::pair<Format, Block>> blocks;
  for (const Piece& piece : pieces) {
    Block block = steps::Prepare(piece.bytes, piece.size, piece.zeros);
    if (block == 0) {
      FreeAll(blocks);
      return false;
    }
    blocks.emplace_back(piece.format, block);
  }
  if (!steps::Open()) {
    FreeAll(blocks);
    return false;
  }
  struct Closer {
    ~Closer() { steps::Close(); }
  } closer;  // also when a copy below runs out of memory
  std::vector<std::pair<Format, Block>> before = steps::Snapshot();
  const bool emptied = steps::Empty();
  std::size_t taken = 0;  // the blocks that the clipboard owns now
  while (emptied && taken < blocks.size() && steps::Set(blocks[taken].first, blocks[taken].second)) {
    ++taken;
  }
  const bool put = emptied && taken == blocks.size();
  for (std::size_t i = taken; i < blocks.size(); ++i) steps::Free(blocks[i].second);
  if (emptied && !put) {
    // Half an entry is no entry: what was there before comes back whole.
    steps::Empty();
    for (const auto& [format, block] : before) {
      if (!steps::Set(format, block)) steps::Free(block);
    }
    before.clear();
  }
  FreeAll(before);
  return put;
}
}  // namespace

bool SetText(TextView text) {
  return Put({{Format::kText, text.data(), text.size() * sizeof(char16_t), sizeof(char16_t)}});
}

bool SetImage(const std::vector<uint8_t>& dib, const std::vector<uint8_t>& png) {
  std::vector<Piece> pieces = {{Format::kDib, dib.data(), dib.size(), 0}};
  if (!png.empty()) pieces.push_back({Format::kPng, png.data(), png.size(), 0});
  return Put(pieces);
}

}  // namespace quorvel::clipboard
