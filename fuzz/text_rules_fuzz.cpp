// Arbitrary texts through the caption, tip and tip-field rules: nothing crashes, and each
// result keeps its rule's shape.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "history/history_list.h"
#include "shell/tray_icon.h"

using namespace quorvel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Text text(reinterpret_cast<const char16_t*>(data), size / 2);

  Text escaped = EscapeAmpersands(text);
  std::size_t amps = 0;
  for (char16_t c : text) amps += c == u'&';
  if (escaped.size() != text.size() + amps) std::abort();

  Text caption = CaptionOf(text);
  Text tip = TipOf(text);
  if (caption.size() > 50 || tip.size() > 50) std::abort();
  if (!caption.empty() && caption.front() == u' ') std::abort();
  if (tip.size() < 49 && !tip.empty() && tip.back() == u' ') std::abort();
  for (char16_t c : caption + tip) {
    if (c < 32) std::abort();  // both are one line
  }
  // The tip is the trimmed text's start; the caption is the same start with "&" doubled.
  Text escapedTip = EscapeAmpersands(tip);
  if (caption.size() > escapedTip.size() || escapedTip.compare(0, caption.size(), caption) != 0) {
    std::abort();
  }

  std::array<char16_t, 64> field = TipField(tip);
  (void)field;
  return 0;
}
