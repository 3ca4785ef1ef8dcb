#include "contract/harness.h"
#include "platform/fake/fake.h"

namespace quorvel::harness {

void ResetWorld() { fake::Reset(); }

void OtherProgramCopies(TextView text, const std::vector<Marker>& markers) {
  fake::CopyText(text);
  for (const Marker& m : markers) fake::MarkClipboard(m.first, m.second);
}

void OtherProgramCopiesNoText() { fake::CopyNonText(); }

void OtherProgramEmpties() {
  fake::ClipboardState& c = fake::state().clipboard;
  c.text.reset();
  c.dib.reset();
  c.png.reset();
  c.formats.clear();
  fake::ChangeClipboard();
}

void LetTimePass(uint32_t ms) {
  if (fake::HostWindowExists()) fake::TickTimer(static_cast<int>(ms / 10));
}

std::optional<Text> OtherProgramReads() { return fake::state().clipboard.text; }

ClipboardHeldOpen::ClipboardHeldOpen() { fake::state().clipboard.busy = true; }
ClipboardHeldOpen::~ClipboardHeldOpen() { fake::state().clipboard.busy = false; }

CopiedThenHeld::CopiedThenHeld(TextView text) {
  fake::CopyText(text);
  fake::state().clipboard.busy = true;
}
CopiedThenHeld::~CopiedThenHeld() { fake::state().clipboard.busy = false; }

TextOfferedNotGiven::TextOfferedNotGiven() {
  fake::CopyText(u"promised");
  fake::state().clipboard.dataLost = true;
}
TextOfferedNotGiven::~TextOfferedNotGiven() { fake::state().clipboard.dataLost = false; }

}  // namespace quorvel::harness
