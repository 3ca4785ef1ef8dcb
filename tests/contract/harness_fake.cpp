#include "contract/harness.h"
#include "platform/fake/fake.h"

namespace quorvel::harness {

void ResetWorld() { fake::Reset(); }

void OtherProgramCopies(TextView text, const std::vector<Marker>& markers) {
  fake::CopyText(text);
  for (const Marker& m : markers) fake::MarkClipboard(m.first, m.second);
}

void OtherProgramCopiesNoText() { fake::CopyNonText(); }

std::optional<Text> OtherProgramReads() { return fake::state().clipboard.text; }

ClipboardHeldOpen::ClipboardHeldOpen() { fake::state().clipboard.busy = true; }
ClipboardHeldOpen::~ClipboardHeldOpen() { fake::state().clipboard.busy = false; }

TextOfferedNotGiven::TextOfferedNotGiven() {
  fake::CopyText(u"promised");
  fake::state().clipboard.dataLost = true;
}
TextOfferedNotGiven::~TextOfferedNotGiven() { fake::state().clipboard.dataLost = false; }

}  // namespace quorvel::harness
